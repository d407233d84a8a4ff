/*
 * Tests TXMLParser. It reads a document, takes the attribute values of each FIELDLIST node as
 * field names, and turns each Element node into a record of those fields. TRecorder installs a
 * field handler, called once per name when a field list is read, and a record handler, called once
 * per Element. Each test compares those calls with the expected ones. Documents come from memory
 * through a QBuffer or from files, and unreadable ones must throw EXMLParseError.
 */
#include "UXMLParser.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using TPairs = std::vector<std::pair<QString, QString>>;

// Records the handler calls of one parse.
struct TRecorder {
    std::vector<QString> FieldCalls;
    std::vector<TPairs> Records;

    void Install(TXMLParser &parser)
    {
        parser.SetHandlers(
            [this](const QString &name, uint8_t &action) {
                FieldCalls.push_back(name);
                action = uint8_t(10 + FieldCalls.size());
                return uint8_t(FieldCalls.size());
            },
            [this](const TXMLRecord &record) {
                TPairs pairs;
                for (const TXMLField &field : record)
                    pairs.emplace_back(field.FieldName, field.FieldValue);
                Records.push_back(pairs);
            });
    }
};

// Parses an in-memory document through a read-only QBuffer and returns what ParseStream returns.
bool Parse(TXMLParser &parser, const QByteArray &document)
{
    QBuffer source;
    source.setData(document);
    source.open(QIODevice::ReadOnly);
    return parser.ParseStream(source);
}

} // namespace

TEST(XmlParser, FieldListThenRecords)
{
    struct TCase {
        const char *Name;
        QByteArray Document;
        std::vector<QString> FieldCalls;
        std::vector<TPairs> Records;
    };
    // FIELDLIST and Element match in any case, but field names match exactly, so <name> does not
    // fill NAME. Attribute order, not attribute names, sets the field order. A repeated child
    // keeps its last value, and a missing, empty or non-text child gives an empty value. Text,
    // CDATA and entity references join into one value, with outer spaces kept. An Element before
    // any field list gives one empty record. A second field list drops the earlier fields. An
    // external entity expands to nothing.
    const std::vector<TCase> cases = {
        {"one record",
         "<RootNode><FIELDLIST F0=\"ID\" F1=\"NAME\"/><Element><ID>7</ID><NAME>x</NAME></Element></RootNode>",
         {"ID", "NAME"},
         {{{"ID", "7"}, {"NAME", "x"}}}},
        {"node names in any case, field names exact, other nodes ignored",
         "<r><fieldlist a=\"ID\" b=\"NAME\"/><Other><ID>9</ID></Other>"
         "<eLeMeNt><name>lower</name><ID>3</ID><ID>4</ID></eLeMeNt></r>",
         {"ID", "NAME"},
         {{{"ID", "4"}, {"NAME", ""}}}}, // a later child of the same name wins
        {"attributes in document order",
         "<r><FIELDLIST Z=\"B\" A=\"A\"/><Element><A>1</A><B>2</B></Element></r>",
         {"B", "A"},
         {{{"B", "2"}, {"A", "1"}}}},
        {"a missing child empties the field",
         "<r><FIELDLIST F0=\"ID\" F1=\"NAME\"/><Element><ID>1</ID><NAME>a</NAME></Element>"
         "<Element><ID>2</ID></Element></r>",
         {"ID", "NAME"},
         {{{"ID", "1"}, {"NAME", "a"}}, {{"ID", "2"}, {"NAME", ""}}}},
        {"a second field list replaces the first",
         "<r><FIELDLIST F0=\"ID\"/><Element><ID>1</ID></Element><FIELDLIST F0=\"CODE\"/>"
         "<Element><ID>2</ID><CODE>c</CODE></Element></r>",
         {"ID", "CODE"},
         {{{"ID", "1"}}, {{"CODE", "c"}}}},
        {"only text-only children give values",
         "<r><FIELDLIST F0=\"A\" F1=\"B\" F2=\"C\" F3=\"D\"/><Element><A><x>1</x></A><B/>"
         "<C>t<![CDATA[<&>]]>&amp;u</C><D> sp </D></Element></r>",
         {"A", "B", "C", "D"},
         {{{"A", ""}, {"B", ""}, {"C", "t<&>&u"}, {"D", " sp "}}}},
        {"a record before any field list", "<r><Element><ID>1</ID></Element></r>", {}, {{}}},
        {"external entities are not read",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
         "<r><FIELDLIST F0=\"A\"/><Element><A>&x;</A></Element></r>",
         {"A"},
         {{{"A", ""}}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new parser for each case keeps one case's field list from carrying into the next.
        TXMLParser parser;
        TRecorder recorder;
        recorder.Install(parser);
        EXPECT_TRUE(Parse(parser, c.Document));
        EXPECT_EQ(recorder.FieldCalls, c.FieldCalls);
        EXPECT_EQ(recorder.Records, c.Records);
    }
}

TEST(XmlParser, HandlerResultsAreKeptInTheFields)
{
    TXMLParser parser;
    // Without SetHandlers the parser still builds its record. Record keeps the values of the last
    // Element after the parse, and XMLDoc stays set.
    ASSERT_TRUE(Parse(parser, "<r><FIELDLIST F0=\"ID\" F1=\"NAME\"/><Element><ID>5</ID></Element></r>"));
    // Default field handler: action 2, type 0.
    ASSERT_EQ(parser.Record().size(), 2u);
    EXPECT_EQ(parser.Record()[1].FieldAction, 2);
    EXPECT_EQ(parser.Record()[1].FieldType, 0);
    EXPECT_EQ(parser.Record()[0].FieldValue, QString("5"));
    ASSERT_NE(parser.XMLDoc(), nullptr);

    TRecorder recorder;
    recorder.Install(parser);
    // A field list with no Element still replaces the record's fields and calls the field handler
    // once per name. The results land in FieldType and FieldAction.
    ASSERT_TRUE(Parse(parser, "<r><FIELDLIST F0=\"ID\" F1=\"NAME\"/></r>"));
    EXPECT_EQ(parser.Record()[0].FieldType, 1);
    EXPECT_EQ(parser.Record()[0].FieldAction, 11);
    EXPECT_EQ(parser.Record()[1].FieldType, 2);
    EXPECT_EQ(parser.Record()[1].FieldAction, 12);

    // An empty stream changes nothing and calls nothing.
    recorder = {};
    EXPECT_TRUE(Parse(parser, ""));
    EXPECT_TRUE(recorder.FieldCalls.empty());
    EXPECT_TRUE(recorder.Records.empty());
    // The two fields from the previous parse remain, so an empty input does not reset the parser.
    EXPECT_EQ(parser.Record().size(), 2u);
    EXPECT_NE(parser.XMLDoc(), nullptr);
}

TEST(XmlParser, EncodingComesFromTheDocument)
{
    struct TCase {
        QString File;
        TPairs Record;
    };
    // The same characters must come out of a single-byte file and of a UTF-8 file with a
    // byte-order mark, each read with the encoding the document itself gives.
    const std::vector<TCase> cases = {
        {"records-windows-1250.xml",
         {{"ID", "1"},
          {"NAME", QString::fromUtf8("Árvíztűrő tükörfúrógép")},
          {"CITY", QString::fromUtf8("Łódź")}}},
        {"records-utf8-bom.xml",
         {{"ID", "2"}, {"NAME", QString::fromUtf8("Șură de țară")}, {"CITY", QString::fromUtf8("Győr")}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        TXMLParser parser;
        TRecorder recorder;
        recorder.Install(parser);
        EXPECT_TRUE(parser.ParseFile(QStringLiteral(ZN_TEST_DATA "/upgrade/cmd/") + c.File));
        ASSERT_EQ(recorder.Records.size(), 1u);
        EXPECT_EQ(recorder.Records[0], c.Record);
    }

    // UTF-16 with its byte-order mark.
    const QString text = QString::fromUtf8("<r><FIELDLIST F0=\"N\"/><Element><N>ő</N></Element></r>");
    QByteArray utf16("\xFF\xFE", 2);
    // The FF FE mark means little-endian UTF-16. The QString's UTF-16 units are appended as raw
    // bytes, two per character, so they match that mark on a little-endian host.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    TXMLParser parser;
    TRecorder recorder;
    recorder.Install(parser);
    EXPECT_TRUE(Parse(parser, utf16));
    ASSERT_EQ(recorder.Records.size(), 1u);
    EXPECT_EQ(recorder.Records[0], (TPairs{{"N", QString::fromUtf8("ő")}}));
}

// A document libxml2 cannot read raises with libxml2's reason, and nothing is printed, on the calling thread
// as on any other.
TEST(XmlParser, UnreadableDocuments)
{
    TXMLParser parser;
    // A missing file makes ParseFile return false without throwing. Only a document that fails to
    // parse throws.
    EXPECT_FALSE(parser.ParseFile(QStringLiteral(ZN_TEST_DATA "/upgrade/cmd/no-such-file.xml")));
    const struct {
        const char *Name;
        QByteArray Document;
        const char *Reason;
    } cases[] = {
        {"cut short", "<r><FIELDLIST F0=\"A\"></r>", "line 1: Opening and ending tag mismatch"},
        {"not xml", "not xml", "Start tag expected"},
        {"an encoding no one knows", "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><r/>", "encoding"},
        {"not of the declared encoding",
         "<?xml version='1.0' encoding='Shift_JIS'?><r><Element><A>\x81\x20\xFF\xFF</A></Element></r>",
         "input conversion failed"},
        {"not UTF-8", "<r><Element><A>\xC3\x28</A></Element></r>", "UTF-8"},
        // Nested entities that would expand to gigabytes.
        {"entity bomb",
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
         "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
         "<r><FIELDLIST F0=\"A&h;\"/><Element><A>&h;</A></Element></r>",
         "entit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool onOtherThread : {false, true}) {
            bool raised = false;
            std::string message;
            // The lambda catches only EXMLParseError. Any other exception escaping the thread
            // would end the process through std::terminate, while on the calling thread it only
            // fails the test.
            auto parse = [&] {
                try {
                    Parse(parser, c.Document);
                } catch (const EXMLParseError &e) {
                    raised = true;
                    message = e.what();
                }
            };
            ::testing::internal::CaptureStderr();
            // The same parser object takes every failing document, so each throw must leave it
            // ready for the next parse on either thread.
            if (onOtherThread)
                std::thread(parse).join();
            else
                parse();
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
            EXPECT_TRUE(raised);
            // Reasons are matched as substrings, so short parts such as 'entit' and 'UTF-8' still
            // pass when the library words its message differently.
            EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
        }
    }
}
