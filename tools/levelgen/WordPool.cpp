// WordPool: loading and querying the word list; see WordPool.h.
#include "WordPool.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// Listed words kept off the grid, though they still count as bonus words: crude, hurtful or grim
// ones a player should not be made to spell, and forms nobody reaches for (plurals of
// interjections, odd inflections) that the broader size lists let in.
constexpr std::string_view kKeptOffTheGrid[] = {
    // crude, hurtful or grim
    "aborted",
    "bimbo",
    "bomb",
    "bombed",
    "bombs",
    "bra",
    "bras",
    "breast",
    "bums",
    "butts",
    "cancer",
    "condom",
    "corpse",
    "cretin",
    "cripple",
    "damned",
    "death",
    "deaths",
    "dope",
    "drug",
    "drugs",
    "drunk",
    "dumb",
    "dung",
    "fart",
    "farts",
    "gay",
    "gays",
    "gypsy",
    "harlot",
    "heroin",
    "hump",
    "humped",
    "idiot",
    "kidnap",
    "kill",
    "killed",
    "killer",
    "kills",
    "lame",
    "lethal",
    "loser",
    "lusty",
    "midget",
    "moron",
    "morons",
    "murder",
    "naked",
    "nudes",
    "opium",
    "pee",
    "pees",
    "pimps",
    "pubic",
    "puke",
    "queer",
    "racism",
    "racist",
    "screw",
    "screwed",
    "sexed",
    "sexist",
    "sexual",
    "sexy",
    "sissy",
    "slain",
    "slave",
    "slaves",
    "sperm",
    "stoned",
    "stupid",
    "sucked",
    "sucker",
    "sucks",
    "suicide",
    "terror",
    "tramp",
    "ugly",
    "urine",
    "vomit",
    "wee",
    "weed",
    "wees",
    "wino",
    // forms nobody reaches for
    "ahs",
    "ais",
    "ands",
    "ares",
    "bani",
    "caned",
    "coked",
    "doer",
    "dos",
    "edger",
    "flawing",
    "gamed",
    "gibes",
    "ginned",
    "hes",
    "horsed",
    "hows",
    "huh",
    "ifs",
    "impends",
    "ins",
    "keying",
    "mas",
    "mete",
    "nays",
    "offs",
    "ohs",
    "outed",
    "pap",
    "pas",
    "pended",
    "pis",
    "pseudo",
    "qua",
    "sac",
    "shes",
    "sic",
    "thes",
    "ting",
    "tripos",
    "ugh",
    "unsay",
    "ups",
    "weer",
    "whys",
    "wive",
    "wot",
};

// A line that fails this is an error in the word list but is merely skipped in the size lists.
bool isListWord(std::string_view line)
{
    return line.size() >= 3 && line.size() <= 7
        && std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

} // namespace

// Works in three passes: read the words, mark each with its scowl size, then index those fit for
// the grid. The order matters, since marking searches the finished sorted list and the index
// depends on the marks. On failure `error` is set and nothing is returned.
std::optional<WordPool> WordPool::load(
    std::filesystem::path const& wordList, std::filesystem::path const& scowlDir, std::string& error)
{
    std::ifstream in(wordList, std::ios::binary);
    if (!in) {
        error = "cannot read the word list " + wordList.string();
        return std::nullopt;
    }
    WordPool pool;
    std::string line;
    // Read in binary with nothing trimmed, so a carriage return or a blank line in the word list
    // stops the load.
    while (std::getline(in, line)) {
        if (!isListWord(line)) {
            error = "the word list has a line that is not 3-7 letters a-z: '" + line + "'";
            return std::nullopt;
        }
        // Strictly rising order is required because find and the size marking below use binary
        // search. With >=, a second "cat" directly after the first is refused, as is "cat" after
        // "dog".
        if (!pool.m_words.empty() && pool.m_words.back().text >= line) {
            error = "the word list is not sorted and unique at '" + line + "'";
            return std::nullopt;
        }
        pool.m_words.push_back(PoolWord { line, countLetters(line), 0, false });
    }

    int listsRead = 0;
    // The sizes run from commonest to rarest, and a word is marked only while its size is still 0.
    // A word in both the 10 and the 35 list therefore keeps 10; reordering kScowlSizes would break
    // this.
    for (int size : kScowlSizes) {
        for (char const* variety : { "english", "american" }) {
            std::ifstream scowl(scowlDir / (std::string(variety) + "-words." + std::to_string(size)), std::ios::binary);
            // A missing list is passed over, as not every variety and size need exist. Loading
            // fails only when none could be opened.
            if (!scowl)
                continue;
            ++listsRead;
            // The size lists are Latin-1 and hold names, contractions and accented words: only
            // plain lower-case lines can match the word list, the rest is skipped.
            while (std::getline(scowl, line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (!isListWord(line))
                    continue;
                auto it = std::lower_bound(pool.m_words.begin(), pool.m_words.end(), line,
                    [](PoolWord const& w, std::string const& s) { return w.text < s; });
                // lower_bound gives the first word not less than the line, which may be a
                // different word or the end, so both are ruled out before marking.
                if (it != pool.m_words.end() && it->text == line && it->scowlSize == 0)
                    it->scowlSize = size;
            }
        }
    }
    if (listsRead == 0) {
        error = "no english-words.N or american-words.N lists in " + scowlDir.string();
        return std::nullopt;
    }

    std::set<std::string_view> const keptOff(std::begin(kKeptOffTheGrid), std::end(kKeptOffTheGrid));
    for (std::size_t i = 0; i < pool.m_words.size(); ++i) {
        PoolWord& w = pool.m_words[i];
        // Words failing this stay in m_words, so they still count as bonus words and are found by
        // find and contains.
        w.crosswordOk = w.scowlSize != 0 && !keptOff.count(w.text);
        // Positions are stored rather than pointers, so they stay right when the pool is moved or
        // copied. They are added in rising order, which keeps later results in list order.
        if (w.crosswordOk)
            pool.m_crosswordIndex.push_back(i);
    }
    return pool;
}

// Binary search over the sorted list. The pointer refers into this pool's own storage, so it must
// not outlive the pool; a word not in the list gives null.
PoolWord const* WordPool::find(std::string_view word) const
{
    auto it = std::lower_bound(
        m_words.begin(), m_words.end(), word, [](PoolWord const& w, std::string_view s) { return w.text < s; });
    return it != m_words.end() && it->text == word ? &*it : nullptr;
}

// The limit is inclusive: 20 admits sizes 10 and 20. Unlisted words have size 0 and would pass
// that test, but m_crosswordIndex already leaves them out. The pointers refer into the pool.
std::vector<PoolWord const*> WordPool::crosswordWordsFrom(LetterCounts const& wheel, int maxScowl) const
{
    std::vector<PoolWord const*> out;
    for (std::size_t i : m_crosswordIndex) {
        PoolWord const& w = m_words[i];
        if (w.scowlSize <= maxScowl && canSpell(w.counts, wheel))
            out.push_back(&w);
    }
    return out;
}

// Counts grid words as well, unlike b in a puzzle row. For a wheel that spells 10 list words, 4 of
// them placed on the grid, this gives 10 while b is 6.
int WordPool::countSpellable(LetterCounts const& wheel) const
{
    return static_cast<int>(
        std::count_if(m_words.begin(), m_words.end(), [&](PoolWord const& w) { return canSpell(w.counts, wheel); }));
}
