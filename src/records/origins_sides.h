#pragma once
// What origins.cpp shares between its parts: the state Origins keeps, and the identity files a
// data file's identities are read from: whose they are (this folder's, a drive set's), which of
// them vouches, the records matched in order by their text, and what a change made outside the
// program did to a file.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/identityfile.h"
#include "records/origins.h"
#include "records/sidechecks.h"

namespace vt {

using Random = std::function<Identity()>;

// What Origins keeps between writes.
struct Origins::State {
    Random random;  // where new identities come from
    SideChecks checks;
    std::string driveroot;  // the folder of a drive set (Transfer), as its checks name it
    // The identities writers hand over for the files they write (writeidentified, Carried).
    std::map<std::string, BetIdentities> bets;
    std::map<std::string, BettorIdentities> bettors;
    // The last Bets file written, with its bytes and identity file's lines before the write and
    // its bytes after (its lines after are the ones staged for it): its pair, written next with
    // the same bytes while the two were in step, takes the same identity file without working it
    // out again.
    struct LastBets {
        std::string file, oldbytes, oldbody, oldbodycheck, newbytes;
    } last;
    // Each Bets file's identities as this run last staged them, taken again while its identity
    // file is byte for byte the one staged and its data file holds the bytes staged: a bettor
    // delete rewrites 60 pairs of full files, and reading them again would be most of its cost.
    struct Staged {
        std::string body, bodycheck, datacheck;
        BetIdentities ids;
    };
    std::map<std::string, Staged> staged;
    // The transaction (Files::transactions) the next two belong to: the data files whose
    // identity files it staged, and the records each Bets file's write gave new identities, by
    // text, which the other file of its pair, written after it with the same new records, takes.
    unsigned long tx = 0;
    std::set<std::string> written;
    std::map<std::string, std::multimap<std::string, Identity>> fresh;
    // Each data file's change made outside the program, as its last reading found it, until the
    // transaction that writes its identity file tells of it.
    std::map<std::string, OutsideChange> found;

    State(Files& files, Random r) : random(std::move(r)), checks(files) {}
};

namespace sides {

using State = Origins::State;
using idfile::Contents;
using idfile::Side;
constexpr size_t kNone = SIZE_MAX;

// ---- Matching records by their text ----

// For each of the records `now`, the one of `was` it is (kNone: none), matched in order by text.
std::vector<size_t> align(const std::vector<std::string_view>& was,
                          const std::vector<std::string_view>& now);
// The records of `was` that no record of `now` is: for each, whether it is left.
std::vector<bool> leftover(size_t was, const std::vector<size_t>& from);
// The bettors of a Bettors file: each number's record text (the first line of a number counts).
std::map<long long, std::string_view> bettorrecords(const std::string& bytes);

// ---- Whose identity files ----

// True while a drive set's identity files are at stake: its own checks are what it has.
bool ondrive(const State& st, const std::string& logical);
// What a transaction noted is forgotten when the next begins.
void freshen(const Files& files, State& st);
// True when the data file's identity file was staged in the open transaction.
bool writtennow(const Files& files, const State& st, const std::string& logical);
// Keeps an identity file read beside a data file of this folder (contents `data`) trusted only
// where it is the one this folder last wrote there (sidechecks.h); a drive set's stands on its
// own checks.
void vouchfor(State& st, const std::string& logical, const Contents& data, Side& s);
// The identity file of a data file as read: trusted only when whole and vouched for.
Side readown(const Files& files, State& st, const std::string& logical, const Contents& data);
// Stages an identity file (text "" removes it) and, beside this folder's files, its check; the
// change it tells of is told once the transaction is committed. `st` nullptr: the file alone.
void stageside(Files& files, State* st, const std::string& logical, const std::string& text,
               std::string_view check);
// What a reading of a data file of this folder found changed outside the program, kept until it
// is told; a reading of what this transaction staged finds nothing new.
void notefound(const Files& files, State& st, const std::string& logical, OutsideChange change);

// The identity files that may vouch for a data file's records: its own, and its pair's, read
// once and only when wanted.
class Vouchers {
  public:
    Vouchers(const Files& files, State& st, const std::string& logical, const Side& own)
        : files_(files), st_(st), pair_(idfile::pairof(logical)), own_(own) {}
    // Its own identity file where trusted, else, where it holds records, its pair's; nullptr
    // when neither can be trusted.
    const Side* side(bool anyrecord);
    const Side& pair();
    // Whether what `side` found changed is news: the pair's identity file as this transaction
    // staged it tells of its new contents, not of what this folder wrote before.
    bool tells(const Side* side) const;

  private:
    const Files& files_;
    State& st_;
    const std::string pair_;
    const Side& own_;
    std::optional<Side> pairside_;
};

// ---- Changes made outside the program ----

// The records `told` (what an identity file said a file held) that `now` no longer holds and the
// records of `now` none of them is (from: as align() gives it); a record in place of one told of,
// between the same records kept, is that record changed.
OutsideChange changesof(const std::vector<std::string_view>& told,
                        const std::vector<std::string_view>& now, const std::vector<size_t>& from);
// A file put back (Use Backup Files) holds again what a change outside took out of it, and no
// longer holds what one added: neither is told.
void asputback(OutsideChange& c, const std::vector<std::string_view>& before,
               const std::vector<std::string_view>& after);

}  // namespace sides
}  // namespace vt
