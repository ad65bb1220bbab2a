#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include "host/catalog_resolver.h"
#include "tests/dangers/danger.h"
#include "tests/support/file_conditions.h"
#include "tests/support/texts.h"

namespace marrowpress {
namespace {

/// What may be taken for something on the network; "SERVER" stands for a server and its port.
const char* const kIdentifiers[] = {
    "http://SERVER/a",
    "HTTP://SERVER/a",
    "Http://SERVER/a?q=1#f",
    " http://SERVER/a",
    "http:SERVER/a",
    "http:/SERVER/a",
    "http:\\\\SERVER\\a",
    "http://user:secret@SERVER/a",
    "http://SERVER/a%20b",
    "h%74tp://SERVER/a",
    "https://SERVER/a",
    "ftp://SERVER/a",
    "ftps://SERVER/a",
    "sftp://SERVER/a",
    "ws://SERVER/a",
    "//SERVER/a",
    "///SERVER/a",
    "\\\\SERVER\\a",
    "\\\\SERVER@80\\a",
    "file://SERVER/a",
    "file:////SERVER/a",
    "file:\\\\SERVER\\a",
    "FILE://SERVER/a",
    "gopher://SERVER/a",
    "ldap://SERVER/a",
    "dict://SERVER/a",
    "telnet://SERVER",
    "tftp://SERVER/a",
    "smb://SERVER/a",
    "jar:http://SERVER/a.jar!/a",
    "url:http://SERVER/a",
    "data:text/xml,<a>http://SERVER/a</a>",
    "mailto:somebody@SERVER",
    "urn:http://SERVER/a",
};

class NetworkDangerTest : public DangerTest {
protected:
    std::vector<std::string> identifiers() const {
        std::vector<std::string> all;
        for (const char* const identifier : kIdentifiers) {
            all.push_back(replacedAll(identifier, "SERVER", server.authority()));
        }
        return all;
    }

    SilentServer server;
};

/// A place in a document that names another file: the topic that has it, and what the map has
/// besides. "@" stands for the identifier, "$" for the number of the topic.
struct Place {
    const char* name;
    const char* topic;
    const char* reference;
};

constexpr const char* kTopicHref = "<topicref href=\"$.dita\"/>";

const Place kPlaces[] = {
    {"Doctype", "<!DOCTYPE topic SYSTEM \"@\"><topic id='t'><title>T</title></topic>", kTopicHref},
    {"DoctypeWithPublicIdentifier",
     "<!DOCTYPE topic PUBLIC 'unknown' \"@\"><topic id='t'><title>T</title></topic>", kTopicHref},
    {"GeneralEntity",
     "<!DOCTYPE topic [<!ENTITY e SYSTEM \"@\">]><topic id='t'><title>&e;</title></topic>",
     kTopicHref},
    {"GeneralEntityWithPublicIdentifier",
     "<!DOCTYPE topic [<!ENTITY e PUBLIC 'unknown' \"@\">]><topic id='t'><title>&e;</title>"
     "</topic>",
     kTopicHref},
    {"ParameterEntity",
     "<!DOCTYPE topic [<!ENTITY % p SYSTEM \"@\">%p;]><topic id='t'><title>T</title></topic>",
     kTopicHref},
    {"SchemaOfANamespace",
     "<topic id='t' xmlns='urn:a' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
     "xsi:schemaLocation=\"urn:a @\"><title>T</title></topic>",
     kTopicHref},
    {"SchemaWithoutNamespace",
     "<topic id='t' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
     "xsi:noNamespaceSchemaLocation=\"@\"><title>T</title></topic>",
     kTopicHref},
    {"StyleSheetAndInclusion",
     "<?xml-stylesheet href=\"@\"?><topic id='t' xml:base=\"@\"><title>T</title>"
     "<xi:include xmlns:xi='http://www.w3.org/2001/XInclude' href=\"@\"/></topic>",
     kTopicHref},
    {"TopicReference", "", "<topicref href=\"@\"/>"},
    {"MapReference", "", "<mapref href=\"@\" format='ditamap'/>"},
    {"KeyDefinition",
     "<topic id='t'><title keyref='k$'>T</title><body><p conkeyref='k$/p'/>"
     "<image keyref='k$'/><xref keyref='k$'/></body></topic>",
     "<keydef keys=\"k$\" href=\"@\"/><topicref href=\"$.dita\"/>"},
    {"ContentReference", "<topic id='t'><title>T</title><body><p conref=\"@#t/p\"/></body></topic>",
     kTopicHref},
    {"Links",
     "<topic id='t'><title>T</title><body><image href=\"@\"/><xref href=\"@#t\"/>"
     "<object data=\"@\"/></body><related-links><link href=\"@\"/></related-links></topic>",
     kTopicHref},
};

class NetworkInDocumentsTest : public NetworkDangerTest,
                               public testing::WithParamInterface<Place> {};

TEST_P(NetworkInDocumentsTest, IsNeverAsked) {
    std::string references;
    int number = 0;
    for (const std::string& identifier : identifiers()) {
        const auto filled = [&](std::string text) {
            text = replacedAll(std::move(text), "$", std::to_string(number));
            return replacedAll(std::move(text), "@", escaped(identifier));
        };
        folder.write(std::to_string(number) + ".dita", filled(GetParam().topic));
        references += filled(GetParam().reference);
        ++number;
    }
    writeMap(references);
    EXPECT_EQ(publish(), 0) << console;
    EXPECT_TRUE(isBesideWhole());
    EXPECT_FALSE(server.wasAsked());
}

INSTANTIATE_TEST_SUITE_P(By, NetworkInDocumentsTest, testing::ValuesIn(kPlaces),
                         [](const auto& place) { return std::string(place.param.name); });

TEST_F(NetworkDangerTest, ByAPublicIdentifierIsNeverAsked) {
    std::string references;
    int number = 0;
    for (const std::string& identifier : identifiers()) {
        const std::string name = std::to_string(number++);
        pathsByPublicId[name] = identifier;
        folder.write(name, "<!DOCTYPE topic PUBLIC '" + name + "' 'none' [<!ENTITY e PUBLIC '" +
                               name + "' 'none'>]><topic id='t'><title>&e;</title></topic>");
        references += reference("topicref", name);
    }
    writeMap(references);
    EXPECT_EQ(publish(), 0) << console;
    EXPECT_TRUE(isBesideWhole());
    EXPECT_FALSE(server.wasAsked());
}

TEST_F(NetworkDangerTest, ByAnyTextOfARequestIsNeverAsked) {
    for (const char* const key :
         {"ditamap", "output", "ditaVal", "keyspaceDocDtd", "compositeDocDtd"}) {
        for (const std::string& identifier : identifiers()) {
            boost::json::object params = composite();
            params[key] = identifier;
            const std::int32_t outcome = publish(params);
            EXPECT_TRUE(outcome == 0 || outcome == -42) << key << " " << identifier << outcome;
            if (outcome == 0 && params["output"] == composite()["output"]) {
                EXPECT_TRUE(isBesideWhole()) << key << " " << identifier;
            }
            EXPECT_TRUE(isTidy()) << key << " " << identifier << "\n" << tree();
        }
    }
    EXPECT_FALSE(server.wasAsked());
}

TEST_F(NetworkDangerTest, ByTheDoctypeOfAProfileIsNeverAsked) {
    boost::json::object params = composite();
    params["ditaVal"] = folder.file("p.ditaval");
    for (const std::string& identifier : identifiers()) {
        folder.write("p.ditaval",
                     "<!DOCTYPE val SYSTEM \"" + replacedAll(identifier, "\"", "") + "\"><val/>");
        EXPECT_EQ(publish(params), 0) << identifier;
        EXPECT_TRUE(isBesideWhole()) << identifier;
    }
    EXPECT_FALSE(server.wasAsked());
}

TEST_F(NetworkDangerTest, ByACatalogIsNeverAsked) {
    std::string entries;
    for (const std::string& identifier : identifiers()) {
        const std::string uri = "\"" + escaped(identifier) + "\"";
        entries += "<nextCatalog catalog=" + uri +
                   "/><delegatePublic publicIdStartString='-//' catalog=" + uri +
                   "/><delegateSystem systemIdStartString='none' catalog=" + uri +
                   "/><delegateURI uriStartString='none' catalog=" + uri +
                   "/><public publicId='known' uri=" + uri +
                   "/><system systemId='none.dtd' uri=" + uri + "/><uri name='known' uri=" + uri +
                   "/>";
    }
    const std::string catalog = folder.write(
        "catalog.xml",
        "<!DOCTYPE catalog SYSTEM 'http://" + server.authority() +
            "/catalog.dtd'><catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'>" +
            entries + "</catalog>");
    std::vector<std::string> catalogs = identifiers();
    catalogs.push_back(catalog);
    CatalogResolver resolver(catalogs);
    for (const char* const id : {"-//OASIS//DTD DITA Map//EN", "known", "unknown"}) {
        static_cast<void>(resolver.resolvePublic(id));
    }
    EXPECT_FALSE(server.wasAsked());
}

TEST_F(NetworkDangerTest, WouldBeNoticed) {
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string authority = server.authority();
    address.sin_port =
        htons(static_cast<std::uint16_t>(std::stoi(authority.substr(authority.find(':') + 1))));
    EXPECT_EQ(::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    ::close(descriptor);
    EXPECT_TRUE(server.wasAsked());
}

}  // namespace
}  // namespace marrowpress
