/*
 * Implements the Context members that talk to the operator about files. The constructor routes the
 * files' removal notice to a box about a lost identity file. tellchanges turns the changes that
 * Origins hands over into a single box. Both fileerrorbox overloads retitle and re-point an error
 * so that its box names a file the operator knows: the program folder for the program's own
 * record, the data file for an identity file.
 */
#include "records/context.h"

#include "platform/text.h"
#include "records/boxnames.h"
#include "records/identityfile.h"
#include "records/sidechecks.h"

namespace vt {

Context::Context(Shared& shared, Runtime& runtime, std::function<Identity()> identities)
    : shared_(shared), runtime_(runtime), origins_(runtime.files(), std::move(identities)) {
    // The files keep this callback, and it calls back into this Context whenever they remove a
    // file.
    runtime.files().onremoved = [this](const std::string& logical, const std::string& kind) {
        identityfileremoved(logical, kind);
    };
}

void Context::identityfileremoved(const std::string& logical, const std::string& kind) {
    const std::string data = idfile::describedby(logical);
    // Only the identity file of a Bets or Bettors file gets a box; any other removed file passes
    // silently.
    if (data.empty()) return;
    const size_t name = idfile::namestart(logical);
    runtime_.filebox(logical,
                     "The identity file " + logical.substr(name) + " in " +
                         logical.substr(0, name) + " was " + kind +
                         ", not a file this program writes, so it was removed and counts as "
                         "lost: the records of " +
                         filename(data) +
                         " that no other identity file vouches for are marked unvouched until "
                         "an import settles them.",
                     kProgramTitle);
}

void Context::tellchanges() {
    std::string text = outsidechangestext(files(), shared_, origins_.takechanges());
    if (!text.empty()) msgbox(text, vbOKOnly, "Changed outside the program");
}

void Context::fileerrorbox(const FileError& e) { fileerrorbox(e, shared_.fileop); }

void Context::fileerrorbox(const FileError& e, const std::string& actiontitle) {
    // A title the error carries wins over the action's title.
    const std::string& title = e.title.empty() ? actiontitle : e.title;
    if (equalsnocase(e.file, SideChecks::klogical)) {
        // The program's own record of its identity files: the folder is what the cashier sees.
        FileError shown = e;
        shown.file.clear();
        shown.advice = "In the program folder (Vantrope)." +
                       (e.advice.empty() ? std::string() : "\r\n" + e.advice);
        return runtime_.fileerrorbox(shown, title);
    }
    std::string data = idfile::describedby(e.file);
    if (data.empty()) return runtime_.fileerrorbox(e, title);
    FileError shown = e;
    shown.file = data;
    // The error is re-pointed at the data file the identity file describes, so the box names a
    // file the operator knows.
    shown.line = 0;  // a line of the identity file means nothing in the data file
    runtime_.fileerrorbox(shown, title);
}

}  // namespace vt
