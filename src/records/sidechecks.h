#pragma once
// What this program folder last wrote as each identity file of its data files: an identity file
// vouches for its data file only while it is the one written here. One copied in from another
// folder or computer, put back from an older copy, or damaged is not, and vouches for nothing.
//
// The checks are kept in the program folder, in ".Vantrope.checks", one line each, CR LF:
//   folder <FOLDER>        a folder the program has written an identity file in since it kept
//                          these checks (its logical path in upper case, ending in "\")
//   <check> <FILE>         an identity file written there: the check its first line gives of
//                          its lines, and its logical path in upper case
// and they are staged in the transaction that writes the identity files. In a folder no line
// names (one the program has not written an identity file in since it kept these checks: a new
// folder, or one of an earlier version, which kept none) an identity file is taken as the
// folder's own only where it tells of its data file as it stands, record for record: one written
// elsewhere for other bets does not. The first identity file the program writes there keeps the
// checks of all of them that are so.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace vt {

// A logical path as the checks name it: "/" and "\" alike, letters in upper case (the file layer
// finds a name in any case).
std::string checkkey(const std::string& logical);
// The folder of such a path, ending in "\".
std::string checkfolder(const std::string& key);

class SideChecks {
  public:
    static const char* const klogical;  // where the checks are kept
    explicit SideChecks(Files& files) : files_(files) {}

    // True when the checks of the identity files in the folder of `side` are kept.
    bool kept(const std::string& side);
    // True when the identity file `side`, whose first line gives `check` of its lines, is the one
    // this folder last wrote there (its folder's checks being kept).
    bool own(const std::string& side, std::string_view check);
    // An identity file staged (`check`: of its lines; "" when it is removed): its check joins
    // the same transaction. Where its folder's checks are not kept yet, `adopted` tells the
    // check of each identity file there that is the folder's own ("" for none).
    using Adopted = std::function<std::string(const std::string& side)>;
    void staged(const std::string& side, std::string_view check, const Adopted& adopted);

  private:
    Files& files_;
    bool loaded_ = false;
    std::string bytes_;  // the checks as last read or staged
    // Where they came from: the file on disk as it stood (its stamp), or the transaction that
    // staged them (Files::transactions); read again when neither holds.
    FileStamp stamp_;
    unsigned long stagedin_ = 0;
    std::map<std::string, std::string> checks_;
    std::set<std::string> folders_;
    void load();
    // The checks of the identity files in the folder of `side` that are its own.
    void adopt(const std::string& side, const Adopted& adopted);
};

}  // namespace vt
