// SPDX-License-Identifier: MIT
// Reading and writing the settings and the best scores as text.
#include "saved/formats.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace {

// Turns the settings and the score table into text and back, working on strings alone. Both
// readers pass the text to OpenText, which checks the first line and hands back the complete lines
// after it; each line is then split by Words and parsed by itself, so a bad one is noted by Damage
// while the lines after it are still read. Numbers, dates and recording names pass through the
// same small strict checks. The writers check no ranges, so a word, limit or order changed on one
// side must be changed on the other.
constexpr int32_t kSettingsVersion = 1;
constexpr int32_t kScoresVersion = 1;
constexpr uint32_t kMostScore = 99999999;
constexpr uint32_t kMostLevel = 99;
constexpr uint32_t kMostCoordinate = 1000000;
constexpr uint32_t kMostRecordingNumber = 999;

// The order is the numbering: difficulty 1 is the first word. DifficultyWord has the count, 6,
// written out in its clamp.
const char* const kDifficultyWords[] = {"easy", "normal", "hard", "extreme", "master", "insane"};

// Two spaces in a row, or one at the end, give an empty word, so the callers' word counts refuse
// such a line. An empty line gives one empty word, never none.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t space = line.find(' '); space != std::string::npos; space = line.find(' ', start)) {
        words.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    words.push_back(line.substr(start));
    return words;
}

// A whole number in plain digits from `least` to `most`.
bool Number(const std::string& word, uint32_t least, uint32_t most, uint32_t* value)
{
    // Nine digits cannot overflow 32 bits. Refusing a leading zero leaves each number one
    // spelling: "0" passes, "07" does not.
    if (word.empty() || word.size() > 9 || (word.size() > 1 && word[0] == '0'))
        return false;
    // Parsing stops at the first character that is no digit, so "12x" is refused by where it
    // ended. By then `value` is already written: use it only on true.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value);
    return error == std::errc() && end == word.data() + word.size() && *value >= least && *value <= most;
}

bool Difficulty(const std::string& word, int32_t* difficulty)
{
    for (int32_t index = 0; index < static_cast<int32_t>(std::size(kDifficultyWords)); ++index)
        if (word == kDifficultyWords[index]) {
            *difficulty = index + 1;
            return true;
        }
    return false;
}

// `word` has digits where `pattern` has 9, and the pattern's other characters as they are.
bool Matches(std::string_view word, std::string_view pattern)
{
    if (word.size() != pattern.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (pattern[i] == '9' ? (word[i] < '0' || word[i] > '9') : word[i] != pattern[i])
            return false;
    return true;
}

// Checks the shape alone. As the shape holds no space, a date stays one word of its line.
bool Date(const std::string& word) { return Matches(word, "9999-99-99T99:99:99Z"); }

// Splits `text` into its lines after checking the first: "lodestack KIND VERSION". False at
// damage or a newer version, which `read` tells.
bool OpenText(const std::string& text, const char* kind, int32_t version, std::vector<std::string>* lines,
              TextRead* read, std::string* fault)
{
    size_t start = 0;
    // Only text closed by a line feed becomes a line. For "a\nb" that is "a", with `start` left at
    // 2, short of the size 3.
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines->push_back(text.substr(start, end - start));
        start = end + 1;
    }
    *read = TextRead::kDamaged;
    const std::vector<std::string> header = lines->empty() ? std::vector<std::string>{} : Words(lines->front());
    uint32_t found = 0;
    if (header.size() != 3 || header[0] != "lodestack" || header[1] != kind || !Number(header[2], 1, 999, &found)) {
        *fault = std::string("not a Lodestack ") + kind + " file: its first line is not \"lodestack " + kind +
                 " " + std::to_string(version) + "\"";
        return false;
    }
    if (found > static_cast<uint32_t>(version)) {
        *read = TextRead::kNewer;
        *fault = std::string("written by a later Lodestack (") + kind + " version " + header[2] +
                 ", this one reads version " + std::to_string(version) + ")";
        return false;
    }
    // With the header gone, index 0 is the file's second line, which is why Damage adds 2.
    lines->erase(lines->begin());
    *read = TextRead::kWhole;
    // Still returns true, so the complete lines are read. The unfinished one is left out because
    // it could pass for a good one: "volume 10" cut to "volume 1".
    if (start != text.size()) {
        *read = TextRead::kDamaged;
        *fault = "cut short: its last line has no end";
    }
    return true;
}

// Notes the first damage a file shows.
void Damage(TextRead* read, std::string* fault, size_t lineIndex, const char* what)
{
    // A cut-short ending found by OpenText counts as the first damage, so its reason stays.
    if (*read == TextRead::kDamaged)
        return;
    *read = TextRead::kDamaged;
    *fault = "damaged: line " + std::to_string(lineIndex + 2) + " " + what;
}

// A place on the desktop, which may be left of or above its first monitor.
bool Coordinate(const std::string& word, int32_t* value)
{
    uint32_t size = 0;
    // A lone "-" is not taken as a sign and fails in Number; "-12" is read as 12 and then negated.
    const bool negative = word.size() > 1 && word[0] == '-';
    if (!Number(negative ? word.substr(1) : word, 0, kMostCoordinate, &size))
        return false;
    *value = negative ? -static_cast<int32_t>(size) : static_cast<int32_t>(size);
    return true;
}

bool ReadSetting(const std::vector<std::string>& words, Settings* settings)
{
    uint32_t value = 0;
    if (words.size() == 3 && words[0] == "window" && Coordinate(words[1], &settings->placeX) &&
        Coordinate(words[2], &settings->placeY)) {
        settings->placeKept = true;
        return true;
    }
    // A window line with a bad coordinate ends here too, since it has three words.
    if (words.size() != 2)
        return false;
    const std::string& name = words[0];
    const std::string& word = words[1];
    // Each test joins the name with its value's range, so a known name with a bad value falls
    // through to the last else and counts as damage. When a setting is repeated, the later line
    // wins.
    if (name == "start-level" && Number(word, 1, kMostLevel, &value))
        settings->startLevel = static_cast<int32_t>(value);
    else if (name == "difficulty" && Difficulty(word, &settings->difficulty))
        return true;
    else if (name == "sound" && (word == "on" || word == "off"))
        settings->muted = word == "off";
    else if (name == "volume" && Number(word, 0, 10, &value))
        settings->volumeTenths = static_cast<int32_t>(value);
    else if (name == "scale" && Number(word, 1, 8, &value))
        settings->scale = static_cast<int32_t>(value);
    else
        return false;
    return true;
}

// Fields are filled as the checks go, so a refused line leaves `game` half written and the caller
// must drop it.
bool ReadGame(const std::vector<std::string>& words, KeptGame* game)
{
    if (words.size() != 6 || !Difficulty(words[0], &game->difficulty) || !Number(words[1], 0, kMostScore, &game->score) ||
        !Number(words[2], 1, kMostLevel, &game->level) || !Number(words[3], 0, 999999999, &game->rows) ||
        !Date(words[4]) || (words[5] != "-" && !IsRecordingName(words[5])))
        return false;
    game->date = words[4];
    game->recording = words[5] == "-" ? std::string() : words[5];
    return true;
}

}  // namespace

std::string RecordingNameOf(int32_t difficulty, const std::string& date, int32_t number)
{
    // "2026-12-19T08:30:37Z" to "20261219-083037".
    std::string name = DifficultyWord(difficulty);
    name.push_back('-');
    // Nineteen characters stop just before the Z.
    for (const char c : date.substr(0, 19))
        if (c >= '0' && c <= '9')
            name.push_back(c);
        else if (c == 'T')
            name.push_back('-');
    // IsRecordingName takes endings from 2 to 999 only, so a higher number would make a name that
    // ReadGame refuses.
    if (number > 1)
        name.append("-").append(std::to_string(number));
    return name.append(".lsr");
}

bool IsRecordingName(const std::string& word)
{
    const std::string_view ending = ".lsr";
    const std::string_view time = "-99999999-999999";
    // No difficulty word holds a dash, so the first one ends it. In "easy-20261219-083037-2.lsr"
    // it is at 4, the next 16 characters are the time, and "-2" is left before the ending.
    const size_t dash = word.find('-');
    int32_t difficulty = 0;
    if (dash == std::string::npos || !Difficulty(word.substr(0, dash), &difficulty) || !word.ends_with(ending) ||
        word.size() < dash + time.size() + ending.size())
        return false;
    const std::string_view rest(word.data() + dash, word.size() - dash - ending.size());
    if (!Matches(rest.substr(0, time.size()), time))
        return false;
    const std::string_view number = rest.substr(time.size());
    uint32_t value = 0;
    return number.empty() ||
           (number[0] == '-' && Number(std::string(number.substr(1)), 2, kMostRecordingNumber, &value));
}

// A number out of range gets the nearest word: 0 gives "easy", 9 gives "insane".
const char* DifficultyWord(int32_t difficulty) { return kDifficultyWords[std::clamp(difficulty, 1, 6) - 1]; }

TextRead ReadSettings(const std::string& text, Settings* settings, std::string* fault)
{
    std::vector<std::string> lines;
    TextRead read = TextRead::kWhole;
    if (!OpenText(text, "settings", kSettingsVersion, &lines, &read, fault))
        return read;
    // Settings no line names keep what the caller put there.
    for (size_t index = 0; index < lines.size(); ++index)
        if (!ReadSetting(Words(lines[index]), settings))
            Damage(&read, fault, index, "is no setting this game knows");
    return read;
}

std::string WriteSettings(const Settings& settings)
{
    std::string text = "lodestack settings " + std::to_string(kSettingsVersion) + "\n";
    text += "start-level " + std::to_string(settings.startLevel) + "\n";
    text += std::string("difficulty ") + DifficultyWord(settings.difficulty) + "\n";
    text += std::string("sound ") + (settings.muted ? "off" : "on") + "\n";
    text += "volume " + std::to_string(settings.volumeTenths) + "\n";
    // The reader takes 1 to 8, so a written 0 would come back as damage; a missing line leaves the
    // scale as it was.
    if (settings.scale != 0)
        text += "scale " + std::to_string(settings.scale) + "\n";
    if (settings.placeKept)
        text += "window " + std::to_string(settings.placeX) + " " + std::to_string(settings.placeY) + "\n";
    return text;
}

TextRead ReadScores(const std::string& text, std::vector<KeptGame>* games, std::string* fault)
{
    std::vector<std::string> lines;
    TextRead read = TextRead::kWhole;
    // Cleared before the header is checked, so a refused file gives an empty table.
    games->clear();
    if (!OpenText(text, "scores", kScoresVersion, &lines, &read, fault))
        return read;
    for (size_t index = 0; index < lines.size(); ++index) {
        KeptGame game;
        // Entering each game puts lines in any order right, keeps ties in file order, and drops
        // games past the tenth without calling it damage.
        if (ReadGame(Words(lines[index]), &game))
            EnterGame(games, game);
        else
            Damage(&read, fault, index, "is no game this table can hold");
    }
    return read;
}

std::string WriteScores(const std::vector<KeptGame>& games)
{
    std::string text = "lodestack scores " + std::to_string(kScoresVersion) + "\n";
    for (const KeptGame& game : games)
        text += std::string(DifficultyWord(game.difficulty)) + " " + std::to_string(game.score) + " " +
                std::to_string(game.level) + " " + std::to_string(game.rows) + " " + game.date + " " +
                (game.recording.empty() ? "-" : game.recording) + "\n";
    // The "-" keeps the sixth word from being empty, which ReadGame would refuse.
    return text;
}

int32_t EnterGame(std::vector<KeptGame>* games, const KeptGame& game)
{
    // The table is kept by difficulty, then best first; a game goes below those that scored as
    // much, which were there first.
    const auto first = std::find_if(games->begin(), games->end(),
                                    [&](const KeptGame& kept) { return kept.difficulty >= game.difficulty; });
    // Relies on `games` being sorted already. With no game of this difficulty, `first` and `past`
    // meet where its games belong.
    const auto past = std::find_if(first, games->end(),
                                   [&](const KeptGame& kept) { return kept.difficulty > game.difficulty; });
    // Entering 500 among 900, 500, 500, 100 stops at the 100: place 4.
    const auto at = std::find_if(first, past, [&](const KeptGame& kept) { return kept.score < game.score; });
    const std::ptrdiff_t place = std::distance(first, at) + 1;
    if (place > kGamesKept)
        return 0;
    // Those past the tenth place once it has entered drop out.
    const std::ptrdiff_t firstIndex = std::distance(games->begin(), first);
    // Counted before the insert, which invalidates the iterators; only the index and the count are
    // used after it.
    const std::ptrdiff_t count = std::distance(first, past);
    games->insert(at, game);
    // The difficulty now has `count` + 1 games. With `firstIndex` 20 and `count` 10, index 30
    // alone is erased.
    if (count >= kGamesKept)
        games->erase(games->begin() + firstIndex + kGamesKept, games->begin() + firstIndex + count + 1);
    return static_cast<int32_t>(place);
}
