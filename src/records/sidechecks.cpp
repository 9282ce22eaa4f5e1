/*
 * Keeps, in one file in the program folder, the check of each identity file this folder wrote and
 * the folders whose checks are kept. kept and own read the file through load. staged rewrites the
 * whole file in the transaction that stages an identity file. On a folder's first write, staged
 * first adopts the checks of that folder's existing identity files.
 */
#include "records/sidechecks.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"
#include "records/identityfile.h"
#include "records/shared.h"

namespace vt {

const char* const SideChecks::klogical = "C:\\Vantrope\\.Vantrope.checks";

namespace {

const std::string kFolder = "folder ";

}  // namespace

std::string checkkey(const std::string& logical) {
    std::string key = ucase(logical);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

std::string checkfolder(const std::string& key) { return key.substr(0, key.rfind('\\') + 1); }

void SideChecks::load() {
    // While the transaction that staged the checks is still open, the staged bytes are current and
    // the disk is not consulted.
    if (loaded_ && files_.staging() && stagedin_ == files_.transactions()) return;
    FileStamp now = files_.stamp(klogical);
    // After a staging (stagedin_ nonzero) the file is read again even when its stamp matches,
    // because the transaction that wrote it may have ended.
    if (loaded_ && !stagedin_ && now.samefile(stamp_)) return;
    // A link, folder or FIFO at its name is no file of this program's: removed, it reads as none.
    std::string bytes = files_.readown(klogical).value_or(std::string());
    stamp_ = now;
    stagedin_ = 0;
    // The bytes are unchanged, so the parsed maps stay as they are.
    if (loaded_ && bytes == bytes_) return;
    checks_.clear();
    folders_.clear();
    for (size_t p = 0; p < bytes.size();) {
        // A last line without CR LF runs to the end of the bytes; p then passes the size, which
        // ends the loop.
        size_t end = std::min(bytes.find("\r\n", p), bytes.size());
        std::string_view line(bytes.data() + p, end - p);
        p = end + 2;
        uint64_t check;
        // A line is kept only in one of two forms: "folder " and a folder, or 16 hex digits, a
        // space and a path. Any other line is dropped and disappears at the next rewrite.
        if (line.substr(0, kFolder.size()) == kFolder)
            folders_.emplace(line.substr(kFolder.size()));
        else if (line.size() > 17 && line[16] == ' ' && idfile::parsehex(line.substr(0, 16), check))
            checks_.emplace(line.substr(17), line.substr(0, 16));
    }
    bytes_ = std::move(bytes);
    loaded_ = true;
}

bool SideChecks::kept(const std::string& side) {
    load();
    return folders_.count(checkfolder(checkkey(side)));
}

bool SideChecks::own(const std::string& side, std::string_view check) {
    load();
    auto it = checks_.find(checkkey(side));
    // An empty check never matches, not even an empty stored one.
    return it != checks_.end() && !check.empty() && it->second == check;
}

void SideChecks::adopt(const std::string& side, const Adopted& adopted) {
    std::string folder = side.substr(0, idfile::namestart(side));
    // These are the data files an identity file may sit beside: Bettors, Bettorsbackup, and every
    // round and flight's Bets file and its backup.
    std::vector<std::string> data = {folder + "Bettors", folder + "Bettorsbackup"};
    for (int r = 1; r <= nrounds; ++r)
        for (long f = 1; f <= nflights; ++f)
            for (bool backup : {false, true})
                data.push_back(betsname(folder, roundkeys[r], f, backup));
    for (const std::string& file : data) {
        std::string path = idfile::sidecarof(file);
        if (!files_.exists(path)) continue;
        std::string check = adopted(path);
        // An existing identity file that adopted returns "" for gets no check, so own refuses it
        // later.
        if (!check.empty()) checks_[checkkey(path)] = check;
    }
    // The folder is recorded even when nothing was adopted, so it is never adopted again.
    folders_.insert(checkfolder(checkkey(side)));
}

void SideChecks::staged(const std::string& side, std::string_view check, const Adopted& adopted) {
    load();
    std::string key = checkkey(side);
    // Adoption runs before this file's own check is set, so the staged check replaces whatever
    // adoption gave it.
    if (!folders_.count(checkfolder(key))) adopt(side, adopted);
    if (check.empty())
        checks_.erase(key);
    else
        checks_[key] = std::string(check);
    std::string text;
    for (const std::string& folder : folders_) text.append(kFolder).append(folder).append("\r\n");
    for (auto& [file, sum] : checks_) text.append(sum).append(" ").append(file).append("\r\n");
    files_.replacefile(klogical, text);
    bytes_ = std::move(text);
    // The held bytes are marked as this transaction's, so load trusts them until the transaction
    // number changes.
    stagedin_ = files_.transactions();
}

}  // namespace vt
