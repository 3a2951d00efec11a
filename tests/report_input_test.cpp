// What the match report reads from outside: the log (plain or gzip, whole, cut short,
// empty, foreign), the file of true types, and its command line.
#include <support/scratch_dir.h>

#include <json.h>
#include <log_text.h>
#include <report_command.h>
#include <truth_file.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace vorsk_report;

namespace {

// The blank line in the middle must not show up among the lines read. The last line is 29 bytes
// long with its newline, which the tests that cut the log short rely on.
const std::string GOOD_LOG
    = "(init l ok)\n(server_param (half_time 300))\n\n(think)\n(see_global 0 ((b) 0 0 0 0))\n";

// Binary mode and an explicit size write the bytes unchanged, zero bytes and line ends included.
// The stream closes when the function returns, so the file is complete before a test reads it.
void writeFile(const std::string & path, const std::string & bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Packs the text in one deflate() call. In zlib, adding 16 to the window bits selects the gzip
// wrapper instead of the zlib one, so the result looks like a .gz file.
std::string gzipped(const std::string & text)
{
    z_stream zs {};
    EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound() gives the largest possible output, so a single call with Z_FINISH can reach
    // Z_STREAM_END. A smaller buffer would need a loop.
    std::string out(deflateBound(&zs, static_cast<uLong>(text.size())) + 32, '\0');
    // zlib declares its input pointer without const by default but does not write through it, so
    // the cast does not alter the text.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef *>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case; cutting it to total_out drops the unused zero
    // bytes, which would otherwise follow the gzip trailer.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::vector<std::string> linesOf(const LogText & log)
{
    return std::vector<std::string>(log.lines().begin(), log.lines().end());
}

TEST(ReportLogText, PlainAndGzipReadAlike)
{
    vorsk_test::ScratchDir dir;
    writeFile(dir.path() + "/plain.ocl", GOOD_LOG);
    writeFile(dir.path() + "/packed.ocl.gz", gzipped(GOOD_LOG));
    const std::vector<std::string> expected = { "(init l ok)", "(server_param (half_time 300))",
        "(think)", "(see_global 0 ((b) 0 0 0 0))" };
    // The paths are kept beyond the loop because each LogText is destroyed at the end of its turn.
    // Only then can the checks below tell the plain log, which must remain, from the inflated
    // copy, which must be gone.
    std::vector<std::string> copies;
    for (const char * name : { "/plain.ocl", "/packed.ocl.gz" }) {
        LogText log;
        std::string error;
        ASSERT_TRUE(log.read(dir.path() + name, &error)) << name << ": " << error;
        EXPECT_EQ(linesOf(log), expected) << name;
        EXPECT_FALSE(log.endedEarly()) << name;
        EXPECT_EQ(log.text(), GOOD_LOG) << name;
        // Replayed where it lies: a plain log itself, a compressed one's inflated copy, which
        // goes with the log text.
        EXPECT_EQ(vorsk_test::readWholeFile(log.plainSource()), GOOD_LOG) << name;
        copies.push_back(log.plainSource());
    }
    EXPECT_TRUE(vorsk_test::fileExists(copies[0]));
    EXPECT_FALSE(vorsk_test::fileExists(copies[1]));
}

TEST(ReportLogText, ALogCutShortKeepsItsWholeLines)
{
    vorsk_test::ScratchDir dir;
    // Ten bytes off the end leave the first 19 of the last line and no newline, so three whole
    // lines remain: the init, the parameters and the think.
    const std::string cut = GOOD_LOG.substr(0, GOOD_LOG.size() - 10); // in the middle of the view
    // A gzip trailer is 8 bytes, so cutting 12 below also takes 4 bytes of compressed data. Three
    // copies of the text give the reader whole lines to keep before the break.
    const std::string packed = gzipped(GOOD_LOG + GOOD_LOG + GOOD_LOG);
    writeFile(dir.path() + "/cut.ocl", cut);
    writeFile(dir.path() + "/cut.ocl.gz",
        packed.substr(0, packed.size() - 12)); // no trailer, last bytes gone
    for (const char * name : { "/cut.ocl", "/cut.ocl.gz" }) {
        LogText log;
        std::string error;
        ASSERT_TRUE(log.read(dir.path() + name, &error)) << name << ": " << error;
        EXPECT_TRUE(log.endedEarly()) << name;
        ASSERT_GE(log.lines().size(), 3u) << name;
        // The unfinished line is dropped from text() as well as from lines(). Calling back() is
        // defined here because the assertion above guarantees at least three lines.
        EXPECT_EQ(log.text().back(), '\n') << name;
        for (const std::string_view line : log.lines()) {
            EXPECT_TRUE(line == "(think)" || LogText::isServerMessage(line)) << line;
            EXPECT_NE(line, "(see_global 0 ((b)") << name;
        }
    }
}

TEST(ReportLogText, FilesThatAreNoLogGiveOneLine)
{
    vorsk_test::ScratchDir dir;
    const std::string d = dir.path();
    writeFile(d + "/empty.ocl", "");
    writeFile(d + "/foreign.ocl", "#!/bin/sh\necho hello\n");
    writeFile(d + "/blank.ocl", "\n\n\n");
    // The explicit length 16 keeps the zero bytes; without it the string would end at the first of
    // them.
    writeFile(d + "/binary.ocl", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    writeFile(d + "/half-line.ocl", "(init l o");
    // The gzip header written here takes 10 bytes, so 12 leave a valid start and two bytes of
    // data, too little to inflate a first line.
    writeFile(d + "/gz-header-only.ocl.gz", gzipped(GOOD_LOG).substr(0, 12));
    // This one inflates without fault, so it can be refused only by looking at the inflated text.
    writeFile(d + "/foreign.gz", gzipped("<html><body>not a log</body></html>\n"));
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        { d + "/missing.ocl", d + "/missing.ocl: No such file or directory" },
        { d, d + " is a directory, not a coach's offline client log" },
        { d + "/empty.ocl", d + "/empty.ocl is empty" },
        { d + "/foreign.ocl", d + "/foreign.ocl is not a coach's offline client log" },
        { d + "/blank.ocl", d + "/blank.ocl is not a coach's offline client log" },
        { d + "/binary.ocl", d + "/binary.ocl is not a coach's offline client log" },
        { d + "/half-line.ocl", d + "/half-line.ocl ends before its first line is complete" },
        { d + "/gz-header-only.ocl.gz",
            d + "/gz-header-only.ocl.gz is damaged or cut short before its first line" },
        { d + "/foreign.gz", d + "/foreign.gz is not a coach's offline client log" },
    };
    for (const Case & c : cases) {
        LogText log;
        std::string error;
        EXPECT_FALSE(log.read(c.path, &error)) << c.path;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // A failed read leaves no lines behind, so a caller that goes on has nothing to iterate
        // over.
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(ReportLogText, AnyBytesAreReadWithinTheText)
{
    // Random bytes around a valid start: every line must lie inside the text, none empty.
    std::mt19937 rng(7);
    // The generator has a fixed seed, so a failing round comes back on the next run. The valid
    // first line makes assign() succeed whatever follows it.
    for (int round = 0; round < 200; ++round) {
        std::string bytes = "(init r ok)\n";
        const int n = static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i) {
            // About one byte in four is a newline, which gives many short and empty lines; the
            // rest take any value, zero included.
            bytes += static_cast<char>(rng() % 4 == 0 ? '\n' : rng() % 256);
        }
        LogText log;
        std::string error;
        ASSERT_TRUE(log.assign(bytes, "random", &error)) << error;
        // The lines are views, so their addresses can be compared with the text's own. A line may
        // end exactly at the end of the text, hence the less-or-equal below.
        const char * const begin = log.text().data();
        for (const std::string_view line : log.lines()) {
            ASSERT_FALSE(line.empty());
            ASSERT_GE(line.data(), begin);
            ASSERT_LE(line.data() + line.size(), begin + log.text().size());
            ASSERT_EQ(line.find('\n'), std::string_view::npos);
        }
    }
}

TEST(ReportTruthFile, ReadsTheOpponentsTypesAndNothingElse)
{
    TruthFile truth;
    std::string error;
    // The "opponent_types" inside "scenario" is a decoy: it is a number, and only the one at the
    // top level may be read. The other members hold nested, escaped and literal values that must
    // be skipped correctly.
    ASSERT_TRUE(truth.parse(
        R"({"scenario": {"a": [1, 2.5, {"b": null}], "opponent_types": 3}, "opponent_types": {"2": 7, "11": 0, "3": 17},
            "other": "x\"y", "flag": true})",
        "truth.json", &error))
        << error;
    EXPECT_EQ(truth.type(2), 7);
    EXPECT_EQ(truth.type(3), 17);
    // 0 is a valid type id, so it must stay distinct from UNKNOWN. Numbers outside 1 to 11 are
    // answered with UNKNOWN as well, as the lines below show for 0 and 12.
    EXPECT_EQ(truth.type(11), 0);
    EXPECT_EQ(truth.type(1), TruthFile::UNKNOWN);
    EXPECT_EQ(truth.type(0), TruthFile::UNKNOWN);
    EXPECT_EQ(truth.type(12), TruthFile::UNKNOWN);
    EXPECT_TRUE(truth.any());
}

TEST(ReportTruthFile, FaultsAreNamedInOneLine)
{
    struct Case {
        const char * text;
        const char * error;
    };
    // The offset points at the offending value, counted from 0: in the array case the "[" is byte
    // 19. For a wrong uniform number it is the value after the name, so "12" at bytes 20 to 23 is
    // reported at 26. Text that stops too soon is reported at its length, as with 27 and 19.
    const Case cases[] = {
        { "", "t.json is not a JSON object" },
        { "[1, 2]", "t.json is not a JSON object" },
        { "{}", "t.json has no \"opponent_types\" object" },
        { R"({"opponent_types": [7]})",
            "t.json has an \"opponent_types\" that is not an object (at byte 19)" },
        { R"({"opponent_types": {"12": 7}})",
            "t.json has \"12\" in \"opponent_types\", not a uniform number 1..11 (at byte 26)" },
        { R"({"opponent_types": {"x": 7}})",
            "t.json has \"x\" in \"opponent_types\", not a uniform number 1..11 (at byte 25)" },
        { R"({"opponent_types": {"2": -1}})",
            "t.json gives opponent 2 no type id (a whole number from 0) (at byte 25)" },
        { R"({"opponent_types": {"2": 1.5}})",
            "t.json gives opponent 2 no type id (a whole number from 0) (at byte 25)" },
        { R"({"opponent_types": {"2": "7"}})",
            "t.json gives opponent 2 no type id (a whole number from 0) (at byte 25)" },
        { R"({"opponent_types": {"2": 7})", "t.json is not valid JSON (at byte 27)" },
        { R"({"opponent_types": {"2": 7}} x)",
            "t.json has text after its JSON object (at byte 29)" },
        { R"({"a": "unterminated)", "t.json is not valid JSON (at byte 19)" },
    };
    for (const Case & c : cases) {
        TruthFile truth;
        std::string error;
        EXPECT_FALSE(truth.parse(c.text, "t.json", &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_FALSE(truth.any()) << c.text;
    }
    // The text before the brackets takes 6 bytes, so byte 70 is the 65th bracket: 64 nested arrays
    // are accepted inside the object and the next one is refused. The limit ends the descent, not
    // the 100000 brackets of the input.
    std::string deep(100000, '[');
    TruthFile truth;
    std::string error;
    EXPECT_FALSE(truth.parse("{\"a\": " + deep, "t.json", &error));
    EXPECT_EQ(error, "t.json nests too deep (at byte 70)");
}

TEST(ReportTruthFile, TypesOverTheMatchStampedWithCycles)
{
    TruthFile truth;
    std::string error;
    // A byte-order mark, both forms of stamps, given out of order; the flat form beside them.
    ASSERT_TRUE(truth.parse("\xEF\xBB\xBF"
                            R"({"opponent_types": {"2": [[3120, 12], [0, 7]],
                               "3": [{"cycle": 0, "type": 4}, {"type": 9, "cycle": 600}],
                               "4": 5}})",
        "t.json", &error))
        << error;
    // An opponent counts as stamped when given as a history; the flat form is known but not
    // stamped.
    EXPECT_TRUE(truth.stamped(2));
    EXPECT_FALSE(truth.stamped(4));
    // A stamp takes effect at its own cycle: 3119 still gives 7 and 3120 gives 12. The last type
    // holds from then on, and the entries must have been put in order, since the input gives 3120
    // first.
    const std::pair<std::int64_t, int> at2[]
        = { { 0, 7 }, { 3119, 7 }, { 3120, 12 }, { 9000, 12 } };
    for (const auto & [cycle, type] : at2) {
        EXPECT_EQ(truth.typeAt(2, cycle), type) << cycle;
    }
    EXPECT_EQ(truth.type(2), 12); // at the end
    EXPECT_EQ(truth.typeAt(3, 599), 4);
    EXPECT_EQ(truth.typeAt(3, 600), 9);
    EXPECT_EQ(truth.typeAt(4, 0), 5); // the flat form holds at every cycle
    EXPECT_EQ(truth.typeAt(5, 0), TruthFile::UNKNOWN);
    // The argument is the number of types, so ids must be below it. The highest id given is 12,
    // which fits 18 types but not 12, whose ids end at 11. An empty result means no complaint.
    EXPECT_EQ(truth.checkTypes(18, "t.json"), "");
    EXPECT_EQ(truth.checkTypes(12, "t.json"),
        "t.json gives opponent 2 type 12, but the match has types 0 to 11");

    // Parsing again replaces what was read before: the earlier history would have given 7 at cycle
    // 9.
    ASSERT_TRUE(truth.parse(R"({"opponent_types": {"2": [[10, 7]]}})", "t.json", &error));
    EXPECT_EQ(truth.typeAt(2, 9), TruthFile::UNKNOWN); // before the first stamp

    struct Case {
        const char * text;
        const char * error;
    };
    const Case cases[] = {
        { R"({"opponent_types": {"2": []}})",
            "t.json gives opponent 2 an empty history (at byte 25)" },
        { R"({"opponent_types": {"2": [[0]]}})",
            "t.json gives opponent 2 a history entry that is not [cycle, type] (whole numbers "
            "from 0) (at byte 26)" },
        { R"({"opponent_types": {"2": [[-1, 7]]}})",
            "t.json gives opponent 2 a history entry that is not [cycle, type] (whole numbers "
            "from 0) (at byte 26)" },
        { R"({"opponent_types": {"2": [{"cycle": 0}]}})",
            "t.json gives opponent 2 a history entry that is not [cycle, type] (whole numbers "
            "from 0) (at byte 26)" },
    };
    // The same object is used throughout and held a valid history before the first case, so any()
    // being false shows that a failed parse also clears the old content.
    for (const Case & c : cases) {
        EXPECT_FALSE(truth.parse(c.text, "t.json", &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(truth.any());
    }
}

TEST(ReportJson, ReadsValuesAndSaysWhereATextIsWrong)
{
    JsonValue v;
    std::string fault;
    ASSERT_TRUE(parseJson("\xEF\xBB\xBF {\"a\": [1, -2.5e1, true, null, "
                          "\"x\\\"\\u00e9\\ud83d\\ude00\\n\"], \"a\": 3}",
        &v, &fault))
        << fault;
    ASSERT_TRUE(v.isObject());
    // Both members named "a" are kept in the order written, which lets the first be inspected
    // below, while a lookup by name takes the last.
    EXPECT_EQ(v.members().size(), 2u);
    EXPECT_EQ(v.integerOr("a", 0), 3); // the last of a name
    const JsonValue & a = v.members()[0].second;
    ASSERT_EQ(a.items().size(), 5u);
    EXPECT_TRUE(a.items()[0].isInteger());
    // -2.5e1 is the whole number -25, but written with a fraction and an exponent it does not
    // count as an integer.
    EXPECT_FALSE(a.items()[1].isInteger());
    EXPECT_EQ(a.items()[1].number(), -25.0);
    EXPECT_TRUE(a.items()[2].boolean());
    EXPECT_TRUE(a.items()[3].isNull());
    EXPECT_EQ(a.items()[4].string(), "x\"\xC3\xA9\xF0\x9F\x98\x80\n");
    // The offset is that of the opening quote and includes the three bytes of the byte-order mark,
    // so it fits the file as stored.
    EXPECT_EQ(a.items()[4].offset(), 34u);

    struct Case {
        const char * text;
        const char * fault;
    };
    // The byte is where reading stopped. "[1, 2" breaks off at its length, 5; the raw tab inside
    // the string is byte 4; "[01]" is refused at byte 3, after the whole number has been scanned.
    const Case cases[] = {
        { "", "is not valid JSON (at byte 0)" },
        { "{\"a\" 1}", "is not valid JSON (at byte 5)" },
        { "[1, 2", "is not valid JSON (at byte 5)" },
        { "[01]", "is not valid JSON (at byte 3)" },
        { "[1.]", "is not valid JSON (at byte 3)" },
        { "\"tab\there\"", "is not valid JSON (at byte 4)" },
        { "\"\\q\"", "is not valid JSON (at byte 2)" },
        { "{} x", "has text after its JSON object (at byte 3)" },
        { "[[[[1]]]]", "nests too deep (at byte 3)" },
    };
    for (const Case & c : cases) {
        // The last argument is the depth limit. With 2, three nested arrays pass and the fourth
        // bracket, at byte 3, is refused.
        EXPECT_FALSE(parseJson(c.text, &v, &fault, 2)) << c.text;
        EXPECT_EQ(fault, c.fault) << c.text;
    }
    std::mt19937 rng(5);
    // Odd rounds start inside an open array, so that the random part reaches nested values instead
    // of failing at its first byte.
    for (int round = 0; round < 300; ++round) {
        std::string bytes = round % 2 ? "{\"a\": [" : "";
        static const char ALPHABET[] = "{}[]\":,0123-.eE\\u \x80\xff";
        for (int i = static_cast<int>(rng() % 40); i > 0; --i) {
            // The size less one leaves out the terminating zero of the literal.
            bytes += ALPHABET[rng() % (sizeof(ALPHABET) - 1)];
        }
        parseJson(bytes, &v, &fault); // any bytes: an answer, never a crash
    }
}

TEST(ReportJson, WritesValidJsonOfAnyText)
{
    JsonWriter w;
    w.beginObject()
        .member("name", std::string("a\"b\\c\x01\xC3\xA9\xFF\xC3(", 11))
        .member("n", 2.50)
        .member("i", std::int64_t(-7))
        .key("list")
        .beginArray()
        .value(true)
        .null()
        .value(std::numeric_limits<double>::infinity())
        .beginObject()
        .endObject()
        .endArray()
        .memberOrNull("unknown", false, 3)
        .endObject();
    EXPECT_EQ(w.str(),
        "{\"name\":\"a\\\"b\\\\c\\u0001\xC3\xA9\\ufffd\\ufffd(\",\"n\":2.5,\"i\":-7,"
        "\"list\":[true,null,null,{}],\"unknown\":null}");
    // Reading the output back proves it valid. The name differs from the original only where the
    // two bad bytes were, each now the three UTF-8 bytes of the replacement character.
    JsonValue back;
    std::string fault;
    ASSERT_TRUE(parseJson(w.str(), &back, &fault)) << fault;
    EXPECT_EQ(back.stringOr("name", ""), "a\"b\\c\x01\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD(");
}

//! The command run in-process: its exit status, what it printed and what it complained of.
struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The program name goes in first, as main() would receive it, and before any pointer is taken:
// argv points into the strings of args, and a later insert would leave those pointers dangling.
CommandRun runCommand(std::vector<std::string> args)
{
    args.insert(args.begin(), "vorsk_report");
    std::vector<const char *> argv;
    for (const std::string & a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run;
    run.status = reportCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(ReportCommand, BadCommandLinesAndFilesEndInOneLine)
{
    vorsk_test::ScratchDir dir;
    writeFile(dir.path() + "/foreign.ocl", "hello\n");
    writeFile(dir.path() + "/bad.json", "{}");
    // Faults of the command line end with this usage and status 2. Faults of the files named give
    // status 1 and the bare message.
    const std::string usage
        = "; usage: vorsk_report LOG [-o report.html] [--json FILE] [--truth FILE] [--team NAME] "
          "[--match K]; vorsk_report --summary -o DIR [--jobs N] LOG_OR_FOLDER...\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        { {}, 2, "vorsk_report: no log named" + usage },
        { { "a.ocl", "b.ocl" }, 2, "vorsk_report: one log at a time (also given: b.ocl)" + usage },
        { { "a.ocl", "--bogus" }, 2, "vorsk_report: unknown option --bogus" + usage },
        { { "a.ocl", "-o" }, 2, "vorsk_report: -o needs a value" + usage },
        { { "a.ocl", "--truth=" }, 2, "" },
        { { dir.path() + "/none.ocl" }, 1,
            "vorsk_report: " + dir.path() + "/none.ocl: No such file or directory\n" },
        { { dir.path() + "/foreign.ocl" }, 1,
            "vorsk_report: " + dir.path() + "/foreign.ocl is not a coach's offline client log\n" },
    };
    for (const Case & c : cases) {
        const CommandRun run = runCommand(c.args);
        // A case without an error text leaves the wording open and asks only for a status other
        // than zero.
        if (c.err.empty()) {
            EXPECT_NE(run.status, 0);
            continue;
        }
        EXPECT_EQ(run.status, c.status) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // The log itself is valid here, so the complaint can come only from the truth file.
    writeFile(dir.path() + "/good.ocl", GOOD_LOG);
    const CommandRun truth
        = runCommand({ dir.path() + "/good.ocl", "--truth", dir.path() + "/bad.json" });
    EXPECT_EQ(truth.status, 1);
    EXPECT_EQ(
        truth.err, "vorsk_report: " + dir.path() + "/bad.json has no \"opponent_types\" object\n");
    EXPECT_EQ(runCommand({ "--help" }).status, 0);
}

} // namespace
