/*
 * Tests how command header text is parsed into a response's fields and parameters, and runs a full
 * command round trip against a local server. Each header case starts from a preset response, feeds
 * text to ParseCommandHeader, and compares every field and the parameter list. The command tests
 * call AddParam, BuildCommand and BuildKTP in that order, then SendCommand. They unpack the posted
 * multipart body with the support helpers. Each test sets the server's answer, so it controls both
 * status and body.
 */
#include "CommandTestSupport.h"
#include "commandpr.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Takes the array size so that embedded zero bytes stay in the result. N - 1 drops only the
// terminating zero, so Literal("a\x00b") gives three bytes, where the const char* constructor
// would stop at the zero.
template <size_t N> QByteArray Literal(const char (&data)[N])
{
    return QByteArray(data, N - 1);
}

struct THeaderCase {
    const char *Name;
    QByteArray Text;
    TCommandResponse Expected; // starting from Preset()
    std::vector<TParam> Params;
};

// Fields a previous answer left behind; lines that do not name a field must keep them.
TCommandResponse Preset()
{
    TCommandResponse r;
    r.ResponseCode = 99;
    r.ResponseString = "old message";
    r.ResponseVersion = "0.9";
    r.ResponseCommand = "OLD";
    r.ResponseResType = "oldtype";
    r.ResponseDate = 1.5;
    r.ResponseErrorDate = 2.5;
    return r;
}

// Builds an expected response as Preset() with only the named fields changed, so every untouched
// field is still checked against its preset value.
TCommandResponse With(std::function<void(TCommandResponse &)> change)
{
    TCommandResponse r = Preset();
    change(r);
    return r;
}

void ExpectSame(const TCommandResponse &actual, const TCommandResponse &expected)
{
    EXPECT_EQ(actual.ResponseCode, expected.ResponseCode);
    EXPECT_EQ(actual.ResponseString, expected.ResponseString);
    EXPECT_EQ(actual.ResponseVersion, expected.ResponseVersion);
    EXPECT_EQ(actual.ResponseCommand, expected.ResponseCommand);
    EXPECT_EQ(actual.ResponseResType, expected.ResponseResType);
    EXPECT_DOUBLE_EQ(actual.ResponseDate, expected.ResponseDate);
    EXPECT_DOUBLE_EQ(actual.ResponseErrorDate, expected.ResponseErrorDate);
}

void ExpectParams(const std::vector<TParam> &actual, const std::vector<TParam> &expected)
{
    // ASSERT stops on a length mismatch, so the loop never indexes past either vector. The index
    // is streamed into each failure to show which parameter differs.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].Name, expected[i].Name) << i;
        EXPECT_EQ(actual[i].Value, expected[i].Value) << i;
    }
}

} // namespace

TEST(CommandHeader, LinesSetFieldsOrBecomeParameters)
{
    // Only the first blank splits key from value, so "MESSAGE a  b c" keeps both blanks of its
    // value. Keys the response knows set fields, and any other key becomes a parameter in order. A
    // final line without LF is dropped, so NEWVERSION 2.4 appears nowhere.
    const std::vector<THeaderCase> cases = {
        {"CR LF line ends",
         "CODE 0\r\nMESSAGE Invalid user\r\n",
         With([](auto &r) {
             r.ResponseCode = 0;
             r.ResponseString = "Invalid user";
         }),
         {}},
        {"last line without LF is lost",
         "CODE 7\nMESSAGE a  b c\nHASNEWVERSION 1\nNEWVERSION 2.4",
         With([](auto &r) {
             r.ResponseCode = 7;
             r.ResponseString = "a  b c";
         }),
         {{"HASNEWVERSION", "1"}}},
        {"keys are case-sensitive", "code 5\nMessage hi\n", Preset(), {{"code", "5"}, {"Message", "hi"}}},
        {"time stamps",
         "TIME 0\nERRORDATE 86400\n",
         With([](auto &r) {
             r.ResponseDate = 0;
             r.ResponseErrorDate = 25570; // 1970-01-02 00:00
         }),
         {}},
        {"time of day, negative time",
         "TIME 1434672000\nERRORDATE -5\nTIME 43200\n",
         With([](auto &r) {
             r.ResponseDate = 25569.5; // the later TIME wins
             // ERRORDATE -5 is expected to leave 0 here, not a time just before 1970. TIME 43200
             // is half a day, so the result is 25569 + 0.5.
             r.ResponseErrorDate = 0;
         }),
         {}},
        {"time stamps after January 2038",
         "TIME 4102444800\nERRORDATE 4102488000\n",
         With([](auto &r) {
             // 4102444800 s / 86400 = 47482 days, plus 25569 for 1970, gives 73051. The value is
             // above 2^31 - 1, so the stamp must be read as a 64-bit number.
             r.ResponseDate = 73051;        // 2100-01-01 00:00
             r.ResponseErrorDate = 73051.5; // 2100-01-01 12:00
         }),
         {}},
        {"empty value kept, line without blank dropped",
         "FILESIZE \nFILESIZE\n \n\n",
         Preset(),
         {{"FILESIZE", ""}}},
        {"CR anywhere is ignored",
         "CO\rDE 3\nRESULT\rTYPE x\r\r\n",
         With([](auto &r) {
             // CRs are removed before the line is split, so "CO\rDE" becomes CODE and
             // "RESULT\rTYPE" becomes the key that sets ResponseResType.
             r.ResponseCode = 3;
             r.ResponseResType = "x";
         }),
         {}},
        {"texts and parameters keep their bytes",
         Literal("VERSION 1.0\nCOMMAND GETNEWVERSION\nMESSAGE \xC4\x83rv\xC3\xADz\nN\xC3\x89V  \xF3 \x00x\n"),
         With([](auto &r) {
             r.ResponseVersion = "1.0";
             r.ResponseCommand = "GETNEWVERSION";
             r.ResponseString = "\xC4\x83rv\xC3\xADz";
         }),
         {{"N\xC3\x89V", Literal(" \xF3 \x00x")}}},
        {"nothing", "", Preset(), {}},
    };
    for (const THeaderCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandResponse response = Preset();
        std::vector<TParam> params;
        ParseCommandHeader(c.Text, response, params);
        ExpectSame(response, c.Expected);
        ExpectParams(params, c.Params);
    }
}

TEST(CommandHeader, NumbersMustBeDecimalIntegers)
{
    // Each line must throw EConvertError. The cases are non-digits, an empty or blank-padded
    // number, a fraction, hex, a doubled sign, CODE one past the 32-bit maximum, and TIME and
    // ERRORDATE one past the 64-bit limits on either side.
    const std::vector<QByteArray> bad = {"CODE abc\n",
                                         "CODE \n",
                                         "CODE 1 \n",
                                         "TIME 1.5\n",
                                         "ERRORDATE x\n",
                                         "CODE 2147483648\n",
                                         "CODE -\n",
                                         "CODE 0x10\n",
                                         "CODE +-5\n",
                                         "TIME 9223372036854775808\n",
                                         "ERRORDATE -9223372036854775809\n"};
    for (const QByteArray &text : bad) {
        TCommandResponse response;
        std::vector<TParam> params;
        EXPECT_THROW(ParseCommandHeader(text, response, params), EConvertError) << text.toStdString();
    }
    const std::vector<std::pair<QByteArray, int>> good = {
        {"-2147483648", -2147483647 - 1}, {"2147483647", 2147483647}, {"+12", 12}, {"007", 7}};
    for (const auto &[text, value] : good)
        EXPECT_EQ(DecimalToInt(text), value) << text.toStdString();
}

TEST(Command, RequestTextAndContainer)
{
    TAnswerServer server;
    server.Answer(200, MakeContainer({{"command.txt", "CODE 0\n"}}));

    TCommand command;
    command.AddParam("PROGRAMID", "4");
    command.BuildCommand("1.0", "anna", "", "GETNEWVERSION");
    // VERSION, USER, PASSWD and COMMAND come in that order, then the added parameters. An empty
    // password still gives a "PASSWD " line.
    EXPECT_EQ(command.CommandText(),
              QByteArray("VERSION 1.0\nUSER anna\nPASSWD \nCOMMAND GETNEWVERSION\nPROGRAMID 4\n"));
    command.BuildKTP();
    EXPECT_TRUE(command.SendCommand(server.Url(), "", 0, false));

    const TRawRequest request = server.Last();
    // This is the boundary FilePartOf expects; any other boundary would leave the file part empty
    // and the container unreadable.
    EXPECT_EQ(request.Header("content-type"), "multipart/form-data; boundary=123321");
    const std::vector<TEntry> sent = ReadContainer(FilePartOf(QByteArray::fromStdString(request.Body)));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Name, QString("command.txt"));
    EXPECT_EQ(sent[0].Flags, 3u);
    EXPECT_EQ(sent[0].Content, command.CommandText());
}

TEST(Command, DataAndExtraFilesFollowTheCommand)
{
    TAnswerServer server;
    server.Answer(200, MakeContainer({{"command.txt", "CODE 0\n"}}));

    TCommand command;
    command.BuildCommand("1.0", QString::fromUtf8("J\xC3\xB3zsef"), "pw", "PUT");
    // The user name is given as UTF-8, but its non-ASCII letter is written as a single byte.
    EXPECT_EQ(command.CommandText(), QByteArray("VERSION 1.0\nUSER J\xF3zsef\nPASSWD pw\nCOMMAND PUT\n"));
    command.Data = "<RootNode/>";
    command.BuildKTP();
    // After two BuildKTP calls the container holds one command.txt and one data.xml, so the count
    // below is 3, not 5.
    command.BuildKTP(); // building again starts over
    QBuffer extra;
    extra.setData("extra bytes");
    extra.open(QIODevice::ReadOnly);
    EXPECT_TRUE(command.AddFileToKTP(extra, "Extra.bin", 45000, 0));
    EXPECT_TRUE(command.SendCommand(server.Url(), "", 0, false));

    const std::vector<TEntry> sent = ReadContainer(FilePartOf(QByteArray::fromStdString(server.Last().Body)));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Name, QString("command.txt"));
    EXPECT_EQ(sent[1].Name, QString("data.xml"));
    EXPECT_EQ(sent[1].Flags, 3u);
    EXPECT_EQ(sent[1].Content, QByteArray("<RootNode/>"));
    EXPECT_EQ(sent[2].Name, QString("Extra.bin"));
    EXPECT_EQ(sent[2].Flags, 0u);
    EXPECT_EQ(sent[2].Content, QByteArray("extra bytes"));
}

TEST(Command, AnswersThatAreReadOrRefused)
{
    struct TCase {
        const char *Name;
        int Status;
        QByteArray Body;
        bool Read;
        int Code;   // ResponseCode afterwards (previous answer: 5)
        int Params; // parameters afterwards (the request had 1)
    };
    // An answer that is read clears the request's parameters and refills them from command.txt.
    // Here that gives 2, from HASNEWVERSION and FILESIZE, while CODE and MESSAGE set fields.
    // Without command.txt nothing is parsed, so the code stays 5 and no parameters remain. A
    // refused answer returns false and keeps both the code and the single request parameter.
    const std::vector<TCase> cases = {
        {"answer with parameters", 200,
         MakeContainer({{"command.txt", "CODE 0\nMESSAGE ok\nHASNEWVERSION 2\nFILESIZE 10\n"},
                        {"changelog.txt", "log"}}),
         true, 0, 2},
        {"answer without command.txt", 200, MakeContainer({{"other.txt", "CODE 9\n"}}), true, 5, 0},
        {"empty container", 200, MakeContainer({}), true, 5, 0},
        {"zero bytes", 200, "", false, 5, 1},
        {"not a container", 200, "<html>hello</html>", false, 5, 1},
        {"error status", 500, MakeContainer({{"command.txt", "CODE 0\n"}}), false, 5, 1},
    };
    TAnswerServer server;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        server.Answer(c.Status, c.Body);
        TCommand command;
        command.ResponseCode = 5;
        command.ResponseString = "before";
        command.AddParam("PROGRAMID", "4");
        command.BuildCommand("1.0", "anna", "", "GETNEWVERSION");
        command.BuildKTP();
        EXPECT_EQ(command.SendCommand(server.Url(), "", 0, false), c.Read);
        EXPECT_EQ(command.ResponseCode, c.Code);
        EXPECT_EQ(command.ParamCount(), c.Params);
        // HTTPResponseCode reports the server status even when the answer is refused.
        EXPECT_EQ(command.HTTPResponseCode(), c.Status);
    }

    // The answer's entries by name, case ignored.
    server.Answer(
        200, MakeContainer(
                 {{"command.txt", "CODE 0\n"}, {"ChangeLog.txt", "first", 1}, {"changelog.TXT", "second"}}));
    TCommand command;
    command.BuildCommand("1.0", "anna", "", "GETNEWVERSION");
    command.BuildKTP();
    ASSERT_TRUE(command.SendCommand(server.Url(), "", 0, false));
    EXPECT_TRUE(command.HasSpecialFile("CHANGELOG.txt"));
    EXPECT_FALSE(command.HasSpecialFile("upgrade.ktf"));
    // Two entries match the name once case is ignored; the first in container order answers. A
    // name with no entry gives empty bytes rather than an error.
    EXPECT_EQ(command.SpecialFileBytes("changelog.txt"), QByteArray("first")); // the first, decompressed
    EXPECT_EQ(command.SpecialFileBytes("upgrade.ktf"), QByteArray());
    QBuffer header;
    header.open(QIODevice::WriteOnly);
    command.GetCommandFile(header);
    EXPECT_EQ(header.data(), QByteArray("CODE 0\n"));
}

TEST(Command, MalformedCodeIsAConversionError)
{
    TAnswerServer server;
    server.Answer(200, MakeContainer({{"command.txt", "CODE zero\n"}}));
    TCommand command;
    command.BuildCommand("1.0", "anna", "", "GETNEWVERSION");
    command.BuildKTP();
    // A malformed CODE inside an otherwise valid answer escapes SendCommand as an exception
    // instead of a false result.
    EXPECT_THROW(command.SendCommand(server.Url(), "", 0, false), EConvertError);
}
