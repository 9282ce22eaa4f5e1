/*
 * The name import screen: the operator picks a file with the drive, folder and file lists, and
 * cmdget_Click reads it, decodes it and splits it with namefields into one list row per field.
 * cmdimport_Click takes the selected rows in upper case and sends them to addbettors or
 * addplayers, depending on importdest. Each of these reads its table again from the file, gathers
 * the numbers in use, and logs every name as refused, duplicate or added to lstlog. The caller
 * then writes the table once. The flight buttons set the shared current flight, and a player
 * import needs one of them chosen.
 */
#include "setup/frmimport.h"

#include <set>

#include "platform/text.h"
#include "records/filelines.h"
#include "records/records.h"
#include "records/typedinput.h"
#include "setup/frmdir.h"
#include "setup/setupfile.h"

namespace vt {

// Walks the bytes once, with i at the next unread byte. Example: `a, "b,""c"" d" x` then CRLF
// gives "a" and `b,"c" d x`. A line that ends in a comma adds one empty field after it.
std::vector<std::string> namefields(const std::string& bytes) {
    std::vector<std::string> out;
    size_t i = 0, n = bytes.size();
    auto lineend = [&](size_t k) { return k >= n || bytes[k] == '\r' || bytes[k] == '\n'; };
    auto fieldend = [&](size_t k) { return lineend(k) || bytes[k] == ',' || bytes[k] == '\t'; };
    while (i < n) {
        // Start of a line: a blank one holds nothing.
        size_t k = i;
        while (k < n && (bytes[k] == ' ' || bytes[k] == '\t')) ++k;
        // i lands just past one line-end byte, so the LF of a CRLF pair is met as a further blank
        // line and skipped in the same way.
        if (lineend(k)) {
            i = k + 1;
            continue;
        }
        // Each pass takes one field of the line, until a line end breaks out.
        for (;;) {
            while (i < n && bytes[i] == ' ') ++i;
            std::string field;
            if (i < n && bytes[i] == '"') {
                // To the closing quote; "" inside stands for one quote, as spreadsheets write it.
                for (++i; i < n; ++i) {
                    if (bytes[i] != '"') {
                        field += bytes[i];
                    } else if (i + 1 < n && bytes[i + 1] == '"') {
                        // The second quote of the pair is stored and skipped, so it does not close
                        // the field.
                        field += bytes[++i];
                    } else {
                        ++i;
                        break;
                    }
                }
            }
            // An unquoted field, or what follows a closing quote, runs to the separator: nothing
            // is dropped.
            size_t start = i;
            while (!fieldend(i)) ++i;
            // A quoted part keeps its own blanks, and only the trailing blanks of the text after
            // it are cut. A field with no quoted text, or with an empty quoted part, is trimmed on
            // both sides.
            field = field.empty() ? trim(bytes.substr(start, i - start))
                                  : field + rtrim(bytes.substr(start, i - start));
            out.push_back(field);
            if (lineend(i)) {
                // CR LF counts as one line end. At the end of the input, i goes past n, which ends
                // the outer loop.
                if (i + 1 < n && bytes[i] == '\r' && bytes[i + 1] == '\n') ++i;
                ++i;
                break;
            }
            ++i;  // past the comma or tab
        }
    }
    return out;
}

// Lays out the controls and wires each event to its handler. Form_Load fills the lists and the
// captions.
frmimport::frmimport(Host& app) : Form(app, "frmimport"), app_(app) {
    caption = "Import external name files";
    add(Kind::Label, "Text1", "Select drive containing import file", 10, 10, 300, 20);
    add(Kind::DriveListBox, "Drive1", "", 10, 32, 300, 26).Change = [this] { Drive1_Change(); };
    add(Kind::Label, "txtdir", "Select directory location of import file", 10, 66, 300, 20);
    add(Kind::DirListBox, "Dir1", "", 10, 88, 300, 200).Change = [this] { Dir1_Change(); };
    add(Kind::Label, "Text7", "Select file to be imported", 10, 296, 300, 20);
    add(Kind::FileListBox, "File1", "", 10, 318, 300, 200).Click = [this] { File1_Click(); };
    add(Kind::TextBox, "txtdrivedir", "", 10, 528, 300, 26);
    auto& get = add(Kind::CommandButton, "cmdget", "List selected file", 10, 564, 300, 36);
    get.tooltip = "Display all the records in the import file";
    get.Click = [this] { cmdget_Click(); };

    add(Kind::Label, "Text6", "Contents of imported record", 330, 10, 300, 20);
    add(Kind::ListBox, "lstrecord", "", 330, 32, 300, 568).multiselect = true;

    add(Kind::Label, "Text4", "ADD names to this selected file", 650, 10, 360, 20);
    add(Kind::ListBox, "lstoutfile", "", 650, 32, 360, 44).Click = [this] { lstoutfile_Click(); };
    auto& fra = add(Kind::Frame, "fraflight", "Flight", 650, 84, 360, 226);
    fra.tooltip = "Must select a flight to add new player/teams";
    // Eight flight buttons to a column: flight 9 gives col 1 and row 0, so it sits at x 835, y
    // 104. Each button is placed inside the fraflight frame.
    for (int n = 1; n <= nflights; ++n) {
        int col = (n - 1) / 8, row = (n - 1) % 8;
        auto& o =
            add(Kind::OptionButton, "optflight", n, "", 660 + 175 * col, 104 + 25 * row, 170, 22);
        o.tooltip = "Select a flight if adding to the Players file";
        container[&o] = &fra;
        o.Click = [this, n] { optflight_Click(n); };
    }
    auto& imp = add(Kind::CommandButton, "cmdimport", "Add selected names", 650, 318, 360, 36);
    imp.tooltip =
        "Add the selected name field to the selected Vantrope file checking for duplicates - "
        "display a log "
        "of added and duplicate names";
    imp.Click = [this] { cmdimport_Click(); };
    add(Kind::Label, "Text2", "Log of changes to the selected file", 650, 362, 360, 20);
    add(Kind::ListBox, "lstlog", "", 650, 384, 360, 216);

    auto& msg =
        add(Kind::TextBox, "txtmessage",
            "Names can be imported from comma or tab separated files, as the \"export\" or \"save "
            "as\"\r\n"
            "functions of other programs write them. Bettor names should be in \"Last Name, First "
            "Name\"\r\n"
            "order because the bettor file is sorted alphabetically.\r\n"
            "1. Select the drive, the folder and the file.  2. Select a flight when adding player "
            "names.\r\n"
            "3. Select the file the names will be added to.  4. Click \"List selected file\".\r\n"
            "5. Select the names (Shift or Ctrl for several).  6. Click \"Add selected names\".",
            10, 606, 780, 118);
    msg.multiline = true;
    msg.locked = true;
    auto& ret = add(Kind::CommandButton, "cmdreturn", "Return to Setup", 810, 630, 200, 44);
    ret.tooltip = "Return to setup menu";
    ret.Click = [this] { cmdreturn_Click(); };
    add(Kind::Label, "lblcopyr", "", 810, 690, 200, 34).multiline = true;
}

// Starts the drive and folder lists at the data folder. It records the shown drive in shown_,
// which Drive1_Change hands to drivechosen.
void frmimport::Form_Load() {
    Shared& sh = app_.shared();
    control("lblcopyr").setcaption("Vantrope - betting pools for golf events");
    control("lstrecord").clear();
    pointlists(control("Drive1"), control("Dir1"), sh.datapath);
    shown_ = control("Drive1").drive;
    Control& files = control("File1");
    files.path = control("Dir1").path;
    files.refresh();
    control("txtdrivedir").settext("");
    control("lstoutfile").additem("Bettors");
    control("lstoutfile").additem("Players");
    for (int n = 1; n <= nflights; ++n) control("optflight", n).setcaption(sh.flightnames[n]);
}

void frmimport::Drive1_Change() {
    Control& drive = control("Drive1");
    // When drivechosen turns the change down, the folder and file lists keep their place.
    if (!drivechosen(app_, drive, shown_)) return;
    control("Dir1").setpath(ucase(drive.drive) + "\\");
    control("txtdrivedir").settext(ucase(drive.drive));
}

void frmimport::Dir1_Change() {
    const std::string& path = control("Dir1").path;
    control("txtdrivedir").settext(path);
    control("File1").setpath(path);
}

void frmimport::File1_Click() {
    Control& files = control("File1");
    if (files.listindex() < 0) return;
    std::string folder = files.path;
    // "C:\" already ends in a backslash and stays as it is. "C:\data" becomes "C:\data\" before
    // the file name is added.
    if (folder.empty() || folder.back() != '\\') folder += "\\";
    control("txtdrivedir").settext(folder + files.list(files.listindex()));
}

void frmimport::cmdget_Click() {
    Control& rec = control("lstrecord");
    rec.clear();
    std::string path = control("txtdrivedir").text();
    if (path.empty()) {
        app_.msgbox("Missing file name");
        return;
    }
    try {
        // readall runs before any row is added, so a FileError leaves the list cleared.
        for (const std::string& f : namefields(decodeoutside(app_.files().readall(path))))
            rec.additem(f);
    } catch (const FileError& e) {
        app_.fileerrorbox(e);
    }
}

void frmimport::cmdreturn_Click() {
    unload();
    app_.form("frminit").show();
}

void frmimport::lstoutfile_Click() {
    Control& out = control("lstoutfile");
    importdest = out.list(out.listindex());
}

// The choice goes into the shared state at once. addplayers also reads the buttons themselves for
// each name.
void frmimport::optflight_Click(int index) {
    Shared& sh = app_.shared();
    sh.curflight = sh.flightnames[index];
    sh.curflightnbr = index;
}

void frmimport::cmdimport_Click() {
    InProgramFolder home(app_.shared());
    control("lstlog").clear();
    // The last four letters tell "Bettors" from "Players". An empty or other importdest is sent
    // back with a message.
    const bool bettors = Right(importdest, 4) == "tors";
    if (!bettors && Right(importdest, 4) != "yers") {
        app_.msgbox("Must select destination file first");
        return;
    }
    std::vector<std::string> names;
    Control& rec = control("lstrecord");
    for (int i = 0; i < rec.listcount(); ++i)
        if (rec.selected(i)) names.push_back(ucase(rec.list(i)));
    // The names go into the table, which is then written once: the file and its backup in one
    // transaction. When that fails, the table is read back from the file, which holds none.
    if (bettors) {
        // The table is written only when a name was added.
        if (addbettors(names) && !writebettors(app_)) readbettors(app_);
    } else if (addplayers(names) && !writeentries(app_)) {
        readentries(app_);
    }
}

// Judges the form that would be stored, but logs the name as selected, so the cashier sees what
// was cut. True when the name is refused.
bool frmimport::refused(const std::string& name, const std::string& stored) {
    std::string why = namerefusal(stored, "name");
    if (why.empty()) return false;
    log("Refused       " + name + " - " + why);
    return true;
}

// Reads the bettors again so that the checks see the file as it is. The names and numbers of every
// row are then taken as in use before any name is added.
bool frmimport::addbettors(const std::vector<std::string>& names) {
    Shared& sh = app_.shared();
    if (!readbettors(app_)) return false;
    NumbersInUse used;
    if (!numbersinuse(app_, used)) return false;
    std::set<std::string> taken;
    for (long r = 1; r <= sh.nbettors; ++r) {
        taken.insert(sh.bettors(r).name);
        used.bettors.insert(sh.bettors(r).number);
    }
    bool added = false;
    for (const std::string& name : names) {
        if (refused(name, name)) continue;
        // taken holds both the file's names and those added in this pass, so a name selected twice
        // is logged as a duplicate the second time.
        if (!taken.insert(name).second) {
            log("Duplicate Name " + name);
            continue;
        }
        // The last row stays free, as the reader leaves it: a bettor put there would not be read.
        if (sh.nbettors >= sh.maxbettors - 1) {
            app_.msgbox(
                "Maximum number of bettors exceeded. Increase number of bettors on Setup screen",
                vbOKOnly, "Max Bettor Error");
            break;
        }
        // Each number given out is marked as used at once, so the next name gets another.
        // nextticket moves past it.
        const long number = freenumber(used.bettors, sh.nextticket, 2);
        used.bettors.insert(number);
        sh.nextticket = number + 1;
        sh.bettors(++sh.nbettors) = Bettor{number, name};
        log("Added         " + name);
        added = true;
    }
    return added;
}

// The same pattern for players. A flight must be chosen, and the row and number must both fit
// within maxplayers.
bool frmimport::addplayers(const std::vector<std::string>& names) {
    Shared& sh = app_.shared();
    if (!readentries(app_)) return false;
    NumbersInUse used;
    if (!numbersinuse(app_, used)) return false;
    for (long r = 1; r < sh.nextentryrow; ++r) used.entries.insert(sh.entries(r).number);
    bool added = false;
    for (const std::string& whole : names) {
        // A name is stored cut to 30 characters; what is cut away is not judged.
        const std::string name = Left(whole, 30);
        if (refused(whole, name)) continue;
        int flight = 0;
        // The lowest checked flight button wins. If none is checked, the loop stops at the first
        // name with a box, and nothing is added.
        for (int n = 1; n <= nflights && !flight; ++n)
            if (control("optflight", n).value()) flight = n;
        if (!flight) {
            app_.msgbox("Select a flight", vbOKOnly, "New Entries");
            break;
        }
        sh.curflight = control("optflight", flight).caption();
        sh.curflightnbr = flight;
        const long number = freenumber(used.entries, sh.nextentrynbr, 1);
        if (sh.nextentryrow > sh.maxplayers || number > sh.maxplayers) {
            app_.msgbox("Maximum number of players exceeded. Increase number on Setup screen.");
            break;
        }
        used.entries.insert(number);
        sh.nextentrynbr = number + 1;
        // The log line joins the flight caption and the stored name with no space between them.
        log("Added         " + sh.curflight + name);
        // nextentryrow is left at the next free row, which the next name and the capacity check
        // use.
        sh.entries(sh.nextentryrow++) = Entry{number, sh.curflightnbr, "", name};
        added = true;
    }
    return added;
}

}  // namespace vt
