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
// and they are staged in the transaction that writes the identity files. A folder no line names
// (a folder of an earlier version of the program, which kept no checks) has its identity files
// taken as its own, as that version took them, until the program writes one there: then the
// checks of all of them that are whole are kept.
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace vt {

class Files;

// A logical path as the checks name it: "/" and "\" alike, letters in upper case (the file layer
// finds a name in any case).
std::string checkkey(const std::string& logical);
// The folder of such a path, ending in "\".
std::string checkfolder(const std::string& key);

class SideChecks {
  public:
    static const char* const klogical;  // where the checks are kept
    explicit SideChecks(Files& files) : files_(files) {}

    // True when the identity file `side`, whose first line gives `check` of its lines, is the one
    // this folder last wrote there.
    bool own(const std::string& side, std::string_view check);
    // An identity file staged (`check`: of its lines; "" when it is removed): its check joins
    // the same transaction.
    void staged(const std::string& side, std::string_view check);

  private:
    Files& files_;
    bool loaded_ = false;
    std::string bytes_;  // the checks as last read
    std::map<std::string, std::string> checks_;
    std::set<std::string> folders_;
    void load();
    // The checks of every whole identity file in the folder of `side`, which no line named.
    void adopt(const std::string& side);
};

}  // namespace vt
