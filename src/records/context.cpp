#include "records/context.h"

#include "platform/text.h"
#include "records/boxnames.h"
#include "records/identityfile.h"
#include "records/sidechecks.h"

namespace vt {

void Context::tellchanges() {
    std::string text = outsidechangestext(files(), shared_, origins_.takechanges());
    if (!text.empty()) msgbox(text, vbOKOnly, "Changed outside the program");
}

void Context::fileerrorbox(const FileError& e) {
    const std::string& title = e.title.empty() ? shared_.fileop : e.title;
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
    shown.line = 0;  // a line of the identity file means nothing in the data file
    runtime_.fileerrorbox(shown, title);
}

}  // namespace vt
