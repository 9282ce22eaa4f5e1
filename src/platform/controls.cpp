/*
 * Implements the runtime's controls and forms. A Control keeps text, a value, list items or grid
 * cells according to its Kind. Its setters change that state, call touch(), and hand event
 * handlers to the form's runtime through dispatch instead of calling them directly. A Form owns
 * its controls by name and index, keeps their creation order, loads, shows and unloads through
 * Form_Load and Form_Unload, and tells the runtime. Grids stamp changed rows with revision numbers
 * and keep a sparse alignment map keyed by (row, column), which resize, sort and row removal keep
 * in step with the cells.
 */
#include "platform/controls.h"

#include <algorithm>
#include <stdexcept>

#include "platform/drives.h"
#include "platform/runtime.h"
#include "platform/text.h"

namespace vt {

// ---------------------------------------------------------------- grid

void GridState::resize(int r, int c) {
    // Negative sizes become zero.
    if (r < 0) r = 0;
    if (c < 0) c = 0;
    // The shape revision moves when the row or column count changes, or when the cell rows no
    // longer match the row count; resize(3, 2) on a 2x2 grid bumps it.
    if (r != rows || c != cols || static_cast<int>(cells.size()) != r) ++shaperev;
    // Rows that stay keep their cells unless the columns changed: growing a grid row by row
    // costs each new row, not every row again.
    size_t keep = c == cols ? std::min(cells.size(), static_cast<size_t>(r)) : 0;
    // Taken before cols is overwritten, because the alignment cleanup below compares against the
    // old width.
    bool narrower = c < cols;
    rows = r;
    cols = c;
    cells.resize(r);
    bold.resize(r);
    rowrev.resize(r, 0);
    // Going from 3 to 5 rows with the same columns gives keep = 3, so only rows 3 and 4 are sized
    // and stamped; a column change gives keep = 0, which rebuilds and stamps every row.
    for (size_t i = keep; i < cells.size(); ++i) {
        cells[i].resize(c);
        bold[i].resize(c);
        rowrev[i] = ++rev;
    }
    // Only new columns get width 960 and alignment 9; existing columns keep their settings.
    colwidth.resize(c, 960);
    colalignment.resize(c, 9);
    // Cells that go take their alignment with them: a cell made again starts with its column's.
    // The rows that go are the end of the map; only a narrower grid looks at every cell.
    cellalignment.erase(cellalignment.lower_bound({r, 0}), cellalignment.end());
    if (narrower) std::erase_if(cellalignment, [&](const auto& e) { return e.first.second >= c; });
    // On a grid with no rows or columns this leaves the current row or column at -1.
    if (row >= rows) row = rows - 1;
    if (col >= cols) col = cols - 1;
}

// Every row in [from, to) gets the same new stamp; the range is clipped to 0 and to the rows that
// exist.
void GridState::touchrows(int from, int to) {
    ++rev;
    for (int r = std::max(from, 0); r < to && r < static_cast<int>(rowrev.size()); ++r)
        rowrev[r] = rev;
}

// ---------------------------------------------------------------- control

Control::Control(Form& form, Kind kind, std::string name, int index)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index) {
    // A new grid starts at 2x2, and a timer starts hidden.
    if (kind_ == Kind::Grid) grid.resize(2, 2);
    if (kind_ == Kind::Timer) visible_ = false;
}

// List kinds report the selected item's text; with no valid selection they fall back to the stored
// text.
std::string Control::text() const {
    if ((kind_ == Kind::ListBox || kind_ == Kind::FileListBox || kind_ == Kind::DirListBox) &&
        listindex_ >= 0 && listindex_ < listcount())
        return items_[listindex_].text;
    return text_;
}

// Sets text without list matching, caret movement or a Change event.
void Control::setcaption(const std::string& s) {
    text_ = s;
    touch();
}

void Control::settext(const std::string& s) {
    // For a list box, text picks the first item whose text is exactly equal and leaves text_
    // untouched; with no match, nothing changes.
    if (kind_ == Kind::ListBox) {
        for (int i = 0; i < listcount(); ++i)
            if (items_[i].text == s) {
                setlistindex(i);
                return;
            }
        return;
    }
    // textedited runs even when nothing changed, but the caret moves and Change fires only on a
    // real difference, and Change only for text and combo boxes.
    bool changed = text_ != s;
    text_ = s;
    touch();
    textedited();
    // Text set in code leaves the caret at its end, so typing goes on after it.
    if (changed) movecaretend();
    if (changed && (kind_ == Kind::TextBox || kind_ == Kind::ComboBox) && Change) fire(Change);
}

// The selection is clamped to the text: "abcdef" with selstart 4 and sellength 10 gives start 4
// and len 2, so inserting "X" gives "abcdX" with the caret at 5.
void Control::replaceselection(const std::string& s) {
    int size = static_cast<int>(text_.size());
    int start = std::clamp(selstart, 0, size);
    int len = std::clamp(sellength, 0, size - start);
    std::string next = text_.substr(0, start) + s + text_.substr(start + len);
    bool changed = next != text_;
    text_ = std::move(next);
    touch();
    textedited();
    selstart = start + static_cast<int>(s.size());
    sellength = 0;
    if (changed && Change) fire(Change);
}

// For a combo, edited text that no longer matches the selected item drops the selection to -1 and
// ends any arrow walk.
void Control::textedited() {
    if (kind_ != Kind::ComboBox) return;
    walking_ = false;
    if (listindex_ >= 0 && (listindex_ >= listcount() || items_[listindex_].text != text_))
        listindex_ = -1;
}

// focusmoves counts every call, even one that refocuses the same control.
void Control::setfocus() {
    form_.focused = this;
    ++form_.focusmoves;
}
bool Control::hasfocus() const { return form_.focused == this; }

void Control::setvalue(int v) {
    touch();
    // A command button stores no value; a nonzero value just fires Click.
    if (kind_ == Kind::CommandButton) {
        if (v && Click) fire(Click);
        return;
    }
    if (kind_ == Kind::OptionButton) {
        // Only setting 1 clears the sibling options and fires Click; setting 0 clears this option
        // silently.
        value_ = v ? 1 : 0;
        if (v) {
            // Clear the other options of the same container.
            Control* mine = form_.container.count(this) ? form_.container.at(this) : nullptr;
            for (Control* c : form_.controls()) {
                if (c == this || c->kind_ != Kind::OptionButton) continue;
                Control* theirs = form_.container.count(c) ? form_.container.at(c) : nullptr;
                if (theirs == mine && c->value_) {
                    c->value_ = 0;
                    c->touch();
                }
            }
            if (Click) fire(Click);
        }
        return;
    }
    // For other kinds the value is stored, and a check box fires Click only when the value
    // changed.
    bool changed = value_ != v;
    value_ = v;
    if (kind_ == Kind::CheckBox && changed && Click) fire(Click);
}

std::string Control::list(int i) const {
    // Reading an item out of range gives empty text, while itemdata and setselected throw.
    if (i < 0 || i >= listcount()) return "";
    return items_[i].text;
}

bool Control::selected(int i) const { return i >= 0 && i < listcount() && items_[i].selected; }

void Control::setselected(int i, bool s) {
    if (i < 0 || i >= listcount()) throw std::out_of_range("selected index");
    items_[i].selected = s;
    touchlist();
}

long Control::itemdata(int i) const {
    if (i < 0 || i >= listcount()) throw std::out_of_range("itemdata index");
    return items_[i].data;
}

void Control::setitemdata(int i, long d) {
    if (i < 0 || i >= listcount()) throw std::out_of_range("itemdata index");
    items_[i].data = d;
}

// Writing an item out of range is ignored.
void Control::setlist(int i, const std::string& s) {
    if (i < 0 || i >= listcount()) return;
    items_[i].text = s;
    touchlist();
}

void Control::additem(const std::string& s) {
    touchlist();
    // With items "Apple" and "bob", adding "BOB" compares equal to "bob" and goes to index 2. A
    // selection at or after the insert point moves up so it keeps the same item.
    if (sorted) {
        // After the last item that sorts equal or before (case-insensitive).
        auto it = std::upper_bound(
            items_.begin(), items_.end(), s,
            [](const std::string& v, const ListItem& e) { return comparenocase(v, e.text) < 0; });
        int at = static_cast<int>(it - items_.begin());
        items_.insert(it, ListItem{s, 0});
        newindex_ = at;
        if (listindex_ >= at) ++listindex_;
    } else {
        // Unsorted lists append, and newindex_ records where the item went.
        items_.push_back(ListItem{s, 0});
        newindex_ = listcount() - 1;
    }
}

void Control::additem(const std::string& s, int at) {
    touchlist();
    // Any position outside 0..count appends.
    if (at < 0 || at > listcount()) at = listcount();
    items_.insert(items_.begin() + at, ListItem{s, 0});
    newindex_ = at;
    if (listindex_ >= at) ++listindex_;
}

void Control::removeitem(int i) {
    if (i < 0 || i >= listcount()) return;
    touchlist();
    items_.erase(items_.begin() + i);
    // Removing the selected item leaves no selection; removing an earlier item shifts the index
    // down to keep the same item.
    if (listindex_ == i) {
        listindex_ = -1;
        walking_ = false;
    } else if (listindex_ > i)
        --listindex_;
}

void Control::clear() {
    touchlist();
    items_.clear();
    listindex_ = -1;
    newindex_ = -1;
    walking_ = false;
    topindex = 0;
    // A combo's edit text goes with its items.
    if (kind_ == Kind::ComboBox) text_.clear();
}

void Control::setlistindex(int i) {
    // -1 means no selection. Click fires even when the index does not change.
    if (i < -1 || i >= listcount()) throw std::out_of_range("listindex");
    listindex_ = i;
    walking_ = false;
    touch();
    if (kind_ == Kind::ComboBox) text_ = i >= 0 ? items_[i].text : std::string();
    if (kind_ == Kind::FileListBox) filename = i >= 0 ? items_[i].text : std::string();
    // A pick in a folder list (index at least 0) fires no Click; -1 still does.
    if (kind_ == Kind::DirListBox && i >= 0)
        return;  // a pick moves the highlight; a double click opens
    if (Click) fire(Click);
}

// Where arrow walking starts with no selection: 0 for empty text, else the first prefix match,
// else in a sorted list the first item sorting after the text (sorted "ant", "cat", "dog" with
// "bee" gives 1), else the last item.
int Control::walkstart() const {
    if (text_.empty()) return 0;
    if (int i = findtyped(text_, 0); i >= 0) return i;
    if (sorted) {
        for (int i = 0; i < listcount(); ++i)
            if (comparenocase(items_[i].text, text_) > 0) return i;
        return listcount() - 1;
    }
    return 0;
}

void Control::walk(int step) {
    if (listcount() == 0) return;
    // Steps stop at the ends of the list rather than wrapping.
    walkto(listindex_ < 0 ? walkstart() : std::clamp(listindex_ + step, 0, listcount() - 1));
}

void Control::walkto(int row) {
    // Only an unlocked combo walks. The walk shows the row's text without firing Click; choose()
    // fires Click later.
    if (kind_ != Kind::ComboBox || locked || row < 0 || row >= listcount()) return;
    if (row == listindex_ && text_ == items_[row].text) return;  // at an end of the list
    listindex_ = row;
    text_ = items_[row].text;
    walking_ = true;
    movecaretend();
    touch();
}

// Click fires only if a walk happened and the control is enabled and visible.
void Control::choose() {
    if (!walking_) return;
    walking_ = false;
    touch();
    if (enabled_ && visible_ && Click) fire(Click);
}

// Searches in a circle from `from`, comparing the typed text case-insensitively at offset
// searchfrom. With 4 items, from 5 starts at item 1 and from -1 starts at item 3.
int Control::findtyped(const std::string& typed, int from) const {
    const int n = listcount();
    if (typed.empty() || n == 0) return -1;
    // A negative offset counts as 0. Items too short to hold the offset plus the typed text are
    // skipped.
    const size_t at = static_cast<size_t>(std::max(searchfrom, 0));
    for (int k = 0; k < n; ++k) {
        const int i = ((from + k) % n + n) % n;
        const std::string& t = items_[i].text;
        if (t.size() >= at + typed.size() && comparenocase(t.substr(at, typed.size()), typed) == 0)
            return i;
    }
    return -1;
}

// Returns the first item with that data, or -1.
int Control::findbydata(long d) const {
    for (int i = 0; i < listcount(); ++i)
        if (items_[i].data == d) return i;
    return -1;
}

void Control::movecaretend() {
    selstart = static_cast<int>(text_.size());
    sellength = 0;
}

void Control::tick() {
    // A timer fires only while enabled and with a positive interval.
    if (enabled_ && interval > 0 && Timer) fire(Timer);
}

// ---------------------------------------------------------------- drive, folder, file lists

void Control::setdrive(const std::string& d) {
    // Keeps the first two characters in lower case, so "C:\x" gives "c:".
    drive = lcase(Left(d, 2));
    touch();
    if (Change) fire(Change);
}

void Control::setpath(const std::string& p) {
    path = p;
    // The list is rebuilt before Change fires, so the handler sees the new contents.
    refresh();
    if (Change) fire(Change);
}

namespace {

// C:\Vantrope\Round1 -> C:\, C:\Vantrope, C:\Vantrope\Round1 (either separator).
std::vector<std::string> folderchain(const std::string& path) {
    std::vector<std::string> out;
    // Without a drive letter and colon the chain is empty. Empty parts are skipped: "D:/a//b/"
    // gives D:\, D:\a, D:\a\b.
    if (path.size() < 2 || path[1] != ':') return out;
    std::string at = path.substr(0, 2) + "\\";
    out.push_back(at);
    size_t start = 2;
    while (start < path.size()) {
        size_t e = path.find_first_of("\\/", start);
        std::string part =
            path.substr(start, e == std::string::npos ? std::string::npos : e - start);
        if (!part.empty()) {
            // The root already ends in a separator, so one is added only below it.
            at += (at.back() == '\\' ? "" : "\\") + part;
            out.push_back(at);
        }
        if (e == std::string::npos) break;
        start = e + 1;
    }
    return out;
}

}  // namespace

void Control::refresh() {
    touchlist();
    Files& files = form_.runtime().files();
    // A drive list is rebuilt from the current drive letters on each call.
    if (kind_ == Kind::DriveListBox) {
        items_.clear();
        for (char c : driveletters()) items_.push_back({std::string(1, c) + ":", 0});
        return;
    }
    // Other kinds only get touchlist.
    if (kind_ != Kind::DirListBox && kind_ != Kind::FileListBox) return;
    items_.clear();
    listindex_ = -1;
    std::string base = path;
    // The trailing backslash lets the names found below join onto base as full paths.
    if (!base.empty() && base.back() != '\\') base += '\\';
    // A folder list shows the way up first: the drive's root, each folder down to the open
    // one, then the open folder's subfolders.
    if (kind_ == Kind::DirListBox)
        for (const std::string& up : folderchain(path)) items_.push_back({up, 0});
    try {
        auto names =
            kind_ == Kind::DirListBox ? files.listfolders(base) : files.listfiles(base, pattern);
        // Folder rows hold full paths so a double click can open them with setpath directly; file
        // rows hold bare names.
        for (auto& n : names) items_.push_back({kind_ == Kind::DirListBox ? base + n : n, 0});
    } catch (const FileError&) {
        // An unreadable folder lists nothing.
    }
}

// ---------------------------------------------------------------- grid cells

std::string Control::textmatrix(int r, int c) const {
    if (r < 0 || r >= grid.rows || c < 0 || c >= grid.cols) throw std::out_of_range("grid cell");
    return grid.cells[r][c];
}

void Control::settextmatrix(int r, int c, const std::string& s) {
    if (r < 0 || r >= grid.rows || c < 0 || c >= grid.cols) throw std::out_of_range("grid cell");
    // An unchanged cell returns early, so its row keeps its stamp.
    if (grid.cells[r][c] == s) return;
    grid.cells[r][c] = s;
    grid.touchrow(r);
    touch();
}

void Control::setcolwidth(int c, int twips) {
    if (c < 0 || c >= grid.cols) throw std::out_of_range("grid column");
    grid.colwidth[c] = twips;
    touch();
}

int Control::colwidth(int c) const {
    if (c < 0 || c >= grid.cols) throw std::out_of_range("grid column");
    return grid.colwidth[c];
}

void Control::setcellbold(int r, int c, bool b) {
    if (r < 0 || r >= grid.rows || c < 0 || c >= grid.cols) throw std::out_of_range("grid cell");
    if (grid.bold[r][c] == b) return;
    grid.bold[r][c] = b;
    grid.touchrow(r);
    touch();
}

bool Control::cellbold(int r, int c) const {
    if (r < 0 || r >= grid.rows || c < 0 || c >= grid.cols) throw std::out_of_range("grid cell");
    return grid.bold[r][c];
}

void Control::setcolalignment(int c, int a) {
    if (c < 0 || c >= grid.cols) throw std::out_of_range("grid column");
    grid.colalignment[c] = a;
    // Every row is stamped, since each cell without its own alignment follows its column.
    grid.touchrows(0, grid.rows);
    touch();
}

// Settings 1 and 2 sort generically, 3 and 4 numerically, and 2 and 4 descend. Rows below the
// fixed rows are ordered by the columns from col to colsel, compared left to right.
void Control::setsort(int setting) {
    if (setting < 1 || setting > 4) return;
    int from = std::max(grid.fixedrows, 0);
    int c1 = std::min(grid.col, grid.colsel), c2 = std::max(grid.col, grid.colsel);
    // An invalid column range or no rows below the fixed ones leaves the grid as it is.
    if (c1 < 0 || c2 >= grid.cols || from >= grid.rows) return;
    std::vector<int> order(grid.rows - from);
    for (size_t i = 0; i < order.size(); ++i) order[i] = from + static_cast<int>(i);
    bool numeric = setting >= 3, descending = setting == 2 || setting == 4;
    auto key_less = [&](int a, int b) {
        for (int c = c1; c <= c2; ++c) {
            const std::string& x = grid.cells[a][c];
            const std::string& y = grid.cells[b][c];
            int cmp;
            if (numeric) {
                double vx = Val(x), vy = Val(y);
                cmp = vx < vy ? -1 : (vx > vy ? 1 : 0);
            } else {
                double vx, vy;
                // Generic sort: numbers compare as numbers, text as text.
                if (parsenumber(x, vx) && parsenumber(y, vy))
                    cmp = vx < vy ? -1 : (vx > vy ? 1 : 0);
                else
                    cmp = comparenocase(x, y);
            }
            if (cmp != 0) return descending ? cmp > 0 : cmp < 0;
        }
        return false;
    };
    // A stable sort keeps rows with equal keys in their old order.
    std::stable_sort(order.begin(), order.end(), key_less);
    // Copies are needed because rows are overwritten in place from the old order.
    auto cells = grid.cells;
    auto bold = grid.bold;
    std::vector<int> moved(grid.rows);  // the row each sorted row goes to
    for (size_t i = 0; i < order.size(); ++i) {
        grid.cells[from + i] = cells[order[i]];
        grid.bold[from + i] = bold[order[i]];
        moved[order[i]] = from + static_cast<int>(i);
    }
    // A cell's own alignment goes with its row, as its text and weight do.
    auto& all = grid.cellalignment;
    // Fixed-row alignments are copied unchanged, and sorted rows are re-keyed. With from = 1 and
    // order [3, 1, 2], moved[3] = 1, so an alignment at (3, 0) becomes (1, 0).
    std::map<std::pair<int, int>, int> aligned(all.begin(), all.lower_bound({from, 0}));
    for (auto it = all.lower_bound({from, 0}); it != all.end(); ++it)
        aligned.emplace(std::make_pair(moved[it->first.first], it->first.second), it->second);
    all = std::move(aligned);
    grid.touchrows(from, grid.rows);
    touch();
}

void Control::setcellalignment(int r, int c, int a) {
    if (r < 0 || r >= grid.rows || c < 0 || c >= grid.cols) throw std::out_of_range("grid cell");
    // Screens set alignments row by row: a key after the last one goes in at the end directly.
    auto& all = grid.cellalignment;
    std::pair<int, int> key{r, c};
    // A key past the last entry is placed with the end hint; any other key is inserted or
    // overwritten through operator[].
    if (all.empty() || all.rbegin()->first < key)
        all.emplace_hint(all.end(), key, a);
    else
        all[key] = a;
    grid.touchrow(r);
    touch();
}

int Control::cellalignment(int r, int c) const {
    auto it = grid.cellalignment.find({r, c});
    if (it != grid.cellalignment.end()) return it->second;
    // No throw here: a cell's own alignment, else its column's, else 9 for a column out of range.
    return c >= 0 && c < grid.cols ? grid.colalignment[c] : 9;
}

// Sizes, widths and alignments stay the same; only text and bold are cleared.
void Control::clearcells() {
    for (auto& row : grid.cells)
        for (auto& c : row) c.clear();
    for (auto& row : grid.bold) std::fill(row.begin(), row.end(), false);
    grid.touchrows(0, grid.rows);
    touch();
}

void Control::removegridrow(int r) {
    if (r < 0 || r >= grid.rows) throw std::out_of_range("grid row");
    grid.cells.erase(grid.cells.begin() + r);
    grid.bold.erase(grid.bold.begin() + r);
    grid.rowrev.erase(grid.rowrev.begin() + r);
    // The rows below move up with the alignments set for their cells.
    auto& all = grid.cellalignment;
    // The removed row's alignments are dropped, and `below` is left at the first key of the
    // following rows.
    auto below = all.erase(all.lower_bound({r, 0}), all.lower_bound({r + 1, 0}));
    while (below != all.end()) {
        // Each following key loses one from its row. Earlier keys all have rows below r and the
        // decremented ones stay at r or above, so the map order holds.
        auto node = all.extract(below++);
        --node.key().first;
        all.insert(below, std::move(node));  // keys keep their order: it goes just before `below`
    }
    // The count is lowered directly because the row vectors were already erased above.
    --grid.rows;
    ++grid.shaperev;
    touch();
    if (grid.row >= grid.rows) grid.row = grid.rows - 1;
}

void Control::addgridrow(const std::string& tabbed) {
    // resize stamps the new row, so the direct cell writes below need no touchrow.
    grid.resize(grid.rows + 1, grid.cols);
    touch();
    size_t start = 0;
    // Fields fill columns left to right: "a\tb" on a 3-column grid gives "a", "b", "", and fields
    // beyond the last column are ignored.
    for (int c = 0; c < grid.cols; ++c) {
        size_t tab = tabbed.find('\t', start);
        grid.cells[grid.rows - 1][c] =
            tabbed.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
}

// ---------------------------------------------------------------- user actions

void Control::fire(const std::function<void()>& handler) {
    touch();
    // Every handler goes through the runtime's dispatch instead of running inside the caller.
    form_.runtime().dispatch(handler);
}

void Control::click() {
    // Disabled or hidden controls ignore clicks.
    if (!enabled_ || !visible_) return;
    switch (kind_) {
        case Kind::OptionButton:
            setvalue(1);
            break;
        case Kind::CheckBox:
            setvalue(value_ ? 0 : 1);
            break;
        case Kind::ListBox:
        case Kind::ComboBox:
        case Kind::FileListBox:
        case Kind::DirListBox:
            // A list with a selection reselects it, which fires Click through setlistindex (except
            // a folder list); without a selection, Click fires directly.
            if (listindex_ >= 0)
                setlistindex(listindex_);
            else if (Click)
                fire(Click);
            break;
        default:
            if (kind_ != Kind::Label && kind_ != Kind::Frame) setfocus();  // they take no focus
            if (Click) fire(Click);
            break;
    }
}

void Control::dblclick() {
    if (!enabled_ || !visible_) return;
    // A double click on a folder list opens the highlighted folder and fires no DblClick.
    if (kind_ == Kind::DirListBox && listindex_ >= 0) {
        setpath(items_[listindex_].text);
        return;
    }
    if (DblClick) fire(DblClick);
}

void Control::keypress(int code) {
    if (!enabled_ || !visible_) return;
    // The handler and the edit are one event: a handler that unloads the form leaves this
    // control alive until the key is done.
    fire([this, code] {
        setfocus();
        int k = code;
        // The handler may change the key, or set it to 0 to swallow it.
        if (KeyPress) KeyPress(k);
        // Controls with keyclick treat Enter and space as a click after KeyPress and do not edit.
        if (keyclick && (k == vbKeyReturn || k == ' ')) {
            if (Click) fire(Click);
            return;
        }
        if (k == 0 || locked) return;
        if (kind_ != Kind::TextBox && kind_ != Kind::ComboBox) return;
        if (droplist) {
            // A drop-down list takes no typed text: a letter shows the next row it begins.
            if (k >= 32 && k < 256)
                walkto(findtyped(std::string(1, static_cast<char>(k)), listindex_ + 1));
            return;
        }
        // The key edits at the caret, over the selection when there is one.
        if (k == vbKeyBack) {
            // With no selection, backspace selects the character before the caret; at the start
            // nothing happens.
            if (sellength <= 0 && selstart > 0) {
                --selstart;
                sellength = 1;
            }
            if (sellength > 0) replaceselection("");
        } else if (k == vbKeyReturn && multiline) {
            replaceselection("\r\n");
        } else if ((k >= 32 && k < 256) || k == klackedletter) {
            // A letter Latin-1 lacks is kept as its mark, so the name it is in can be refused.
            int kept = static_cast<int>(text_.size()) -
                       std::clamp(sellength, 0, static_cast<int>(text_.size()));
            if (maxlength > 0 && kept >= maxlength) return;
            replaceselection(std::string(1, static_cast<char>(k)));
        }
    });
}

void Control::deletekey() {
    if (!enabled_ || !visible_ || locked) return;
    if (kind_ != Kind::TextBox && kind_ != Kind::ComboBox) return;
    fire([this] {
        setfocus();
        // With no selection, Delete removes the character after the caret; at the end of the text
        // nothing happens.
        if (sellength <= 0) {
            if (selstart >= static_cast<int>(text_.size())) return;
            sellength = 1;
        }
        replaceselection("");
    });
}

void Control::clickcell(int r, int c) {
    if (r < 0 || r >= grid.rows || c < 0 || c >= grid.cols) throw std::out_of_range("grid cell");
    touch();
    // The current cell and the selection anchor both move to the clicked cell.
    grid.row = grid.rowsel = r;
    grid.col = grid.colsel = c;
    if (Click) fire(Click);
}

// ---------------------------------------------------------------- form

Form::Form(Runtime& rt, std::string name) : rt_(rt), name_(std::move(name)) {}
Form::~Form() = default;

void Form::load() {
    if (loaded_) return;
    // Set before Form_Load, so a show or load from inside Form_Load does not load again.
    loaded_ = true;
    Form_Load();
}

void Form::show() {
    load();
    if (!loaded_) return;  // unloaded itself while loading
    // Unless its loading put the focus somewhere, a screen opens ready for typing.
    if (!visible_ && !focused)
        if (Control* c = firsttypedbox()) c->setfocus();
    // formshown is called on every show, even for a form already visible.
    visible_ = true;
    rt_.formshown(*this);
}

void Form::hide() { visible_ = false; }

void Form::unload() {
    if (!loaded_) return;
    // Form_Unload runs while the form still counts as loaded.
    Form_Unload();
    loaded_ = false;
    visible_ = false;
    rt_.formunloaded(*this);
}

bool Control::takestab() const {
    // A locked text or combo box without keyclick only shows text, so it takes no Tab stop. Within
    // a group only the entry member takes it.
    const bool shows = locked && !keyclick && (kind_ == Kind::TextBox || kind_ == Kind::ComboBox);
    return tabstop && !shows && form_.tabentry(*this) == this;
}

// Controls are checked in tabindex order. One is skipped when its own container is hidden; only
// the direct container is looked at.
Control* Form::firsttypedbox() const {
    std::vector<Control*> order(order_);
    std::stable_sort(order.begin(), order.end(),
                     [](Control* a, Control* b) { return a->tabindex < b->tabindex; });
    for (Control* c : order) {
        bool typed =
            (c->kind() == Kind::TextBox || (c->kind() == Kind::ComboBox && !c->droplist)) &&
            !c->locked && c->tabstop;
        if (!typed || !c->visible() || !c->enabled()) continue;
        auto frame = container.find(c);
        if (frame != container.end() && frame->second && !frame->second->visible()) continue;
        return c;
    }
    return nullptr;
}

// Listed controls get 0, 1, ...; the rest follow in their old order. With a0, b1, c2 and first =
// {c}, this gives c0, a1, b2.
void Form::taborder(const std::vector<Control*>& first) {
    std::vector<Control*> rest(order_);
    std::stable_sort(rest.begin(), rest.end(),
                     [](Control* a, Control* b) { return a->tabindex < b->tabindex; });
    int next = 0;
    for (Control* c : first) c->tabindex = next++;
    for (Control* c : rest)
        if (std::find(first.begin(), first.end(), c) == first.end()) c->tabindex = next++;
}

void Form::grouptabs(const std::vector<Control*>& members) {
    // Each call makes a new group; a control named again joins the later group.
    const int id = static_cast<int>(groups_.size()) + 1;
    for (Control* c : members) groups_[c] = id;
}

std::vector<Control*> Form::tabgroup(const Control& c) const {
    std::vector<Control*> members;
    auto frame = container.find(const_cast<Control*>(&c));
    auto group = groups_.find(&c);
    // Option buttons with a container group by that container. Other controls group by their
    // grouptabs id, and a control in neither gets an empty list.
    if (c.kind() == Kind::OptionButton && frame != container.end()) {
        for (Control* o : order_)
            if (o->kind() == Kind::OptionButton && container.count(o) &&
                container.at(o) == frame->second)
                members.push_back(o);
    } else if (group != groups_.end()) {
        for (Control* o : order_)
            if (auto g = groups_.find(o); g != groups_.end() && g->second == group->second)
                members.push_back(o);
    }
    std::stable_sort(members.begin(), members.end(),
                     [](Control* a, Control* b) { return a->tabindex < b->tabindex; });
    return members;
}

namespace {

bool works(const Control* c) { return c->visible() && c->enabled(); }

}  // namespace

Control* Form::tabentry(const Control& c) const {
    const std::vector<Control*> members = tabgroup(c);
    // The member the arrows went to keeps the stop, so Tab and Shift+Tab leave the group from it.
    for (Control* m : members)
        if (m == focused && works(m)) return m;
    for (Control* m : members)
        if (m->kind() == Kind::OptionButton && m->value() && works(m)) return m;
    for (Control* m : members)
        if (works(m)) return m;
    // With no usable member, including an empty group, the control itself is the entry.
    return const_cast<Control*>(&c);  // a control of this form
}

Control* Form::arrowto(const Control& c, int step) const {
    const std::vector<Control*> members = tabgroup(c);
    std::vector<Control*> working;
    // The control itself always counts, even disabled, so it can be found and stepped from.
    for (Control* m : members)
        if (works(m) || m == &c) working.push_back(m);
    auto at = std::find(working.begin(), working.end(), &c);
    if (at == working.end()) return nullptr;
    const int n = static_cast<int>(working.size());
    const int i = static_cast<int>(at - working.begin());
    // Steps wrap both ways: at index 2 of 3 members, step +1 gives 0 and step -4 gives 1. A
    // control outside any group gives nullptr.
    return working[static_cast<size_t>(((i + step) % n + n) % n)];
}

void Form::closerequest() {
    // The unload is dispatched, not done during the request.
    rt_.dispatch([this] { unload(); });
}

Control& Form::control(const std::string& name, int index) {
    auto it = controls_.find({name, index});
    if (it == controls_.end())
        throw std::out_of_range(name_ + " has no control " + name + "(" + std::to_string(index) +
                                ")");
    return *it->second;
}

bool Form::hascontrol(const std::string& name, int index) const {
    return controls_.count({name, index}) != 0;
}

Control& Form::add(Kind kind, const std::string& name, int index, const std::string& text, int l,
                   int t, int w, int h) {
    auto c = std::make_unique<Control>(*this, kind, name, index);
    Control& ref = *c;
    // setcaption sets the text without firing Change during creation.
    ref.setcaption(text);
    ref.move(l, t, w, h);
    // Tab order starts as creation order, and combos start unsorted.
    ref.tabindex = static_cast<int>(order_.size());
    if (kind == Kind::ComboBox) ref.sorted = false;
    controls_[{name, index}] = std::move(c);
    order_.push_back(&ref);
    return ref;
}

}  // namespace vt
