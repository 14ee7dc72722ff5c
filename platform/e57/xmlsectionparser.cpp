/*
 * Builds the element tree from the XML bytes in a single SAX pass, checking as it goes.
 * ParseXmlSection sets up Xerces and registers one Handler for both content and errors. For each
 * element, startElement decides the type, tests it against the open parent, reads the attributes,
 * links the node and pushes it on a stack; characters gathers text, and endElement turns that text
 * into the value and pops. Nodes are owned by the tree, and the stack only points at them. A
 * broken rule throws out of the callback, which ends the parse and drops the partial tree.
 */
#include "platform/e57/xmlsectionparser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "platform/e57/e57exception.h"
#include "platform/e57/imagefileimpl.h"

namespace e57
{
namespace
{

using namespace xercesc;

// E57 trees are a handful of levels deep; the limit keeps hostile nesting from costing stack.
constexpr size_t kMaxDepth = 64;

void InitialiseXerces()
{
    // Xerces is initialised once for the process and left running: its terminate is not safe
    // while another thread parses.
    static std::once_flag once;
    static bool failed = false;
    // The exception is caught inside the callable because call_once would count an escaping one as
    // not done and run the callable again. The flag keeps the failure, so later calls throw too.
    std::call_once(once, [] {
        try
        {
            XMLPlatformUtils::Initialize();
        }
        catch (const XMLException&)
        {
            failed = true;
        }
    });
    if (failed)
        throw E57Exception(ErrorXMLParserInit, "Xerces-C could not be initialised");
}

// s must end in a zero. Null gives an empty string, which is what the lookup of an absent
// attribute comes to.
std::string ToUtf8(const XMLCh* s)
{
    if (s == nullptr || *s == 0)
        return {};
    TranscodeToStr utf8(s, "UTF-8");
    return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
}

std::string_view Trim(std::string_view s)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

[[noreturn]] void Bad(const std::string& where, const std::string& what)
{
    throw E57Exception(ErrorBadXMLFormat, "element " + where + ": " + what);
}

int64_t ParseInt(std::string_view text, const std::string& where, const char* what)
{
    text = Trim(text);
    // from_chars takes no leading plus sign, so it is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t v = 0;
    // Blank text counts as 0 rather than as an error.
    if (text.empty())
        return 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Both tests are needed: "12abc" converts without an error but stops early, and
    // 9223372036854775808 is one past the range.
    if (ec != std::errc() || end != text.data() + text.size())
        Bad(where, std::string(what) + " \"" + std::string(text) + "\" is not a 64-bit integer");
    return v;
}

uint64_t ParseCount(std::string_view text, const std::string& where, const char* what)
{
    // Going through the signed parser refuses "-1" instead of wrapping it, and limits counts to
    // 9223372036854775807.
    const int64_t v = ParseInt(text, where, what);
    if (v < 0)
        Bad(where, std::string(what) + " is negative");
    return static_cast<uint64_t>(v);
}

double ParseDouble(std::string_view text, const std::string& where, const char* what)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return 0.0;
    double v = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars leaves v alone here, so the text decides: 1e-999 gives 0, -1e999 the lowest
    // double, and 1.7976931348623159e308 the largest.
    if (ec == std::errc::result_out_of_range)
    {
        // Writers print DBL_MAX with 17 digits, which may round just past it.
        // Tiny values (negative exponent) become 0.
        const auto e = text.find_first_of("eE");
        const bool underflow = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        const double big = std::numeric_limits<double>::max();
        v = underflow ? 0.0 : (text.front() == '-') ? -big : big;
    }
    else if (ec != std::errc() || end != text.data() + text.size())
    {
        Bad(where, std::string(what) + " \"" + std::string(text) + "\" is not a number");
    }
    return v;
}

// Keeps the open elements on m_stack, root first and innermost last. An element is linked into the
// tree before it is pushed, so the plain pointers stay valid as long as result holds the root.
class Handler : public DefaultHandler
{
public:
    explicit Handler(uint64_t physicalFileLength) : m_fileLength(physicalFileLength) {}

    ParsedXmlSection result;

    void startElement(const XMLCh* const uri, const XMLCh* const, const XMLCh* const qname,
                      const Attributes& attrs) override
    {
        const std::string name = ToUtf8(qname);
        // Tested before the push, so 64 nested elements pass and a 65th is refused.
        if (m_stack.size() >= kMaxDepth)
            Bad(name, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        if (m_stack.empty() && name != "e57Root")
            throw E57Exception(ErrorBadXMLFormat, "the XML root is <" + name + ">, not an E57 root");
        auto node = std::make_shared<NodeImpl>();
        node->name = name;
        const std::string type = attribute(attrs, "type");
        // Taken before the node is linked, while the parent's child count is still this element's
        // index.
        const std::string where = path(name);
        if (type == "Structure")
            node->type = TypeStructure;
        else if (type == "Vector")
            node->type = TypeVector;
        else if (type == "CompressedVector")
            node->type = TypeCompressedVector;
        else if (type == "Integer")
            node->type = TypeInteger;
        else if (type == "ScaledInteger")
            node->type = TypeScaledInteger;
        else if (type == "Float")
            node->type = TypeFloat;
        else if (type == "String")
            node->type = TypeString;
        else if (type == "Blob")
            node->type = TypeBlob;
        else if (type.empty())
            Bad(where, "has no type attribute");
        else
            Bad(where, "unknown type \"" + type + "\"");

        if (m_stack.empty())
        {
            if (node->type != TypeStructure)
                throw E57Exception(ErrorBadXMLFormat, "the XML root is not a structure");
            if (ToUtf8(uri) != E57_V1_0_URI)
                throw E57Exception(ErrorBadXMLFormat,
                                   "the XML root is not in the E57 namespace " + std::string(E57_V1_0_URI));
            node->name.clear();
            collectNamespaces(attrs);
        }
        else
        {
            NodeImpl* parent = m_stack.back();
            if (parent->type == TypeStructure)
            {
                // The index stored is the place the push_back below will give this child, so
                // nothing may be added to children in between. A repeated name fails the emplace;
                // vector children may share a name, as they go by position.
                if (!parent->childIndex.emplace(name, parent->children.size()).second)
                    Bad(where, "is defined twice");
            }
            else if (parent->type == TypeCompressedVector)
            {
                // These two names are the only ones let through, and each just once; whether a
                // prototype came at all is known only in endElement.
                if (name != "prototype" && name != "codecs")
                    Bad(where, "a compressed vector holds only prototype and codecs");
                if (parent->findChild(name))
                    Bad(where, "is defined twice");
                if (name == "codecs" && node->type != TypeVector)
                    Bad(where, "codecs must be a vector");
            }
            else if (parent->type != TypeVector)
            {
                Bad(where, "a terminal element cannot hold elements");
            }
        }
        readAttributes(*node, attrs, where);
        // Ownership runs from parent to child only; the link upwards is a plain pointer, so no
        // cycle of shared pointers forms.
        node->parent = m_stack.empty() ? nullptr : m_stack.back();
        if (m_stack.empty())
            result.root = node;
        else
            m_stack.back()->children.push_back(node);
        m_stack.push_back(node.get());
        m_utf16.clear();
    }

    // Xerces may hand over one text in several calls, so "12" and "34" must be joined into 1234
    // before parsing.
    void characters(const XMLCh* const chars, const XMLSize_t length) override
    {
        if (m_stack.empty())
            return;
        const NodeType t = m_stack.back()->type;
        // Text in any other type, such as the indentation between child elements, is dropped.
        if (t == TypeInteger || t == TypeScaledInteger || t == TypeFloat || t == TypeString)
        {
            const std::u16string_view chunk(reinterpret_cast<const char16_t*>(chars), length);
            m_utf16.append(chunk);
            if (m_utf16.size() > (uint64_t(1) << 28))
                Bad(ImageFileImpl::pathName(m_stack.back()), "text is too long");
        }
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        NodeImpl& node = *m_stack.back();
        const std::string where = ImageFileImpl::pathName(&node);
        std::string text;
        if (!m_utf16.empty())
        {
            // ToUtf8 looks for a terminating zero, which the gathered characters lack.
            m_utf16.push_back(0);
            text = ToUtf8(reinterpret_cast<const XMLCh*>(m_utf16.data()));
            m_utf16.clear();
        }
        switch (node.type)
        {
        // With bounds 5 to 10 an empty element becomes 5, while a written 3 is refused. clamp
        // needs minimum <= maximum, which readAttributes has made sure of.
        case TypeInteger:
        case TypeScaledInteger:
            // An empty element holds the default 0, or the nearest bound when 0 is outside them.
            node.intValue = Trim(text).empty() ? std::clamp<int64_t>(0, node.intMinimum, node.intMaximum)
                                               : ParseInt(text, where, "value");
            if (node.intValue < node.intMinimum || node.intValue > node.intMaximum)
                throw E57Exception(ErrorValueOutOfBounds, "element " + where + ": value " +
                                                              std::to_string(node.intValue) +
                                                              " is outside its minimum and maximum");
            break;
        case TypeFloat:
            node.floatValue = ParseDouble(text, where, "value");
            break;
        case TypeString:
            node.stringValue = std::move(text);
            break;
        // Children arrive between start and end, so this is the first point at which a missing
        // prototype shows.
        case TypeCompressedVector:
            if (!node.prototype())
                Bad(where, "a compressed vector has no prototype");
            break;
        default:
            break;
        }
        m_stack.pop_back();
    }

    void fatalError(const SAXParseException& e) override
    {
        throw E57Exception(ErrorXMLParser, "XML line " + std::to_string(e.getLineNumber()) + ", column " +
                                               std::to_string(e.getColumnNumber()) + ": " + ToUtf8(e.getMessage()));
    }
    // Errors that Xerces could continue from end the parse as well.
    void error(const SAXParseException& e) override { fatalError(e); }

private:
    // Path of a child called name of the innermost open element, vector children by index.
    std::string path(const std::string& name) const
    {
        if (m_stack.empty())
            return "/";
        const NodeImpl* parent = m_stack.back();
        // The root has no parent and adds nothing, so its child has one leading slash; the third
        // child of a vector gets the vector's path plus "/2".
        std::string p = parent->parent == nullptr ? std::string() : ImageFileImpl::pathName(parent);
        return p + "/" + (parent->type == TypeVector ? std::to_string(parent->children.size()) : name);
    }

    // An absent attribute and an empty one both give an empty string here; the lookup in
    // readAttributes tells the two apart.
    static std::string attribute(const Attributes& attrs, const char* name)
    {
        XMLCh buffer[64];
        XMLString::transcode(name, buffer, 63);
        return ToUtf8(attrs.getValue(buffer));
    }

    void collectNamespaces(const Attributes& attrs)
    {
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
        {
            const std::string qn = ToUtf8(attrs.getQName(i));
            // xmlns:nor is stored as prefix nor. A plain xmlns has no colon and is passed over;
            // startElement tests the root's namespace through uri.
            if (qn.rfind("xmlns:", 0) == 0)
                result.namespaces.emplace_back(qn.substr(6), ToUtf8(attrs.getValue(i)));
        }
    }

    void readAttributes(NodeImpl& node, const Attributes& attrs, const std::string& where)
    {
        auto has = [&](const char* name, std::string& value) {
            XMLCh buffer[64];
            XMLString::transcode(name, buffer, 63);
            const XMLCh* v = attrs.getValue(buffer);
            if (v == nullptr)
                return false;
            value = ToUtf8(v);
            return true;
        };
        std::string v;
        switch (node.type)
        {
        case TypeInteger:
        case TypeScaledInteger:
            if (has("minimum", v))
                node.intMinimum = ParseInt(v, where, "minimum");
            if (has("maximum", v))
                node.intMaximum = ParseInt(v, where, "maximum");
            // Compared after both lookups, as either attribute may be absent and leave the node's
            // initial limit. Equal limits are accepted.
            if (node.intMinimum > node.intMaximum)
                Bad(where, "minimum is greater than maximum");
            // Scaling is linear, so its extremes lie at the two limits: a maximum of 1000000000
            // with scale 1e300 would reach 1e309, beyond the largest double.
            if (node.type == TypeScaledInteger)
            {
                if (has("scale", v))
                    node.scale = ParseDouble(v, where, "scale");
                if (has("offset", v))
                    node.offset = ParseDouble(v, where, "offset");
                // from_chars accepts "inf" and "nan", so parsing alone does not rule them out.
                if (!std::isfinite(node.scale) || node.scale == 0.0 || !std::isfinite(node.offset))
                    Bad(where, "scale must be finite and not zero, offset finite");
                // Every stored value lies between the limits, so finite scaled limits keep every
                // scaled value finite.
                if (!std::isfinite(static_cast<double>(node.intMinimum) * node.scale + node.offset) ||
                    !std::isfinite(static_cast<double>(node.intMaximum) * node.scale + node.offset))
                    Bad(where, "scale must keep the scaled minimum and maximum finite");
            }
            break;
        case TypeFloat:
            if (has("precision", v))
            {
                if (v == "single")
                    node.precision = PrecisionSingle;
                else if (v != "double")
                    Bad(where, "precision \"" + v + "\" is neither single nor double");
            }
            // Has to come before the limits are read, since an explicit minimum or maximum
            // replaces these. lowest() is the most negative float; min() would be the smallest
            // positive normal one.
            if (node.precision == PrecisionSingle)
            {
                node.floatMinimum = std::numeric_limits<float>::lowest();
                node.floatMaximum = std::numeric_limits<float>::max();
            }
            if (has("minimum", v))
                node.floatMinimum = ParseDouble(v, where, "minimum");
            if (has("maximum", v))
                node.floatMaximum = ParseDouble(v, where, "maximum");
            break;
        case TypeCompressedVector:
        case TypeBlob:
            if (!has("fileOffset", v))
                Bad(where, "has no fileOffset");
            node.fileOffset = ParseCount(v, where, "fileOffset");
            if (node.fileOffset >= m_fileLength)
                Bad(where, "fileOffset " + std::to_string(node.fileOffset) + " lies past the end of the file");
            // count holds a length for a blob and a number of records for a compressed vector, so
            // its meaning hangs on type.
            if (has(node.type == TypeBlob ? "length" : "recordCount", v))
                node.count = ParseCount(v, where, node.type == TypeBlob ? "length" : "recordCount");
            else
                Bad(where, node.type == TypeBlob ? "has no length" : "has no recordCount");
            if (node.type == TypeBlob && node.count > m_fileLength)
                Bad(where, "blob length " + std::to_string(node.count) + " exceeds the file");
            break;
        default:
            break;
        }
    }

    uint64_t m_fileLength;
    std::vector<NodeImpl*> m_stack;
    std::u16string m_utf16;
};

} // namespace

ParsedXmlSection ParseXmlSection(const char* xml, size_t size, uint64_t physicalFileLength)
{
    InitialiseXerces();
    std::unique_ptr<SAX2XMLReader> parser(XMLReaderFactory::createXMLReader());
    // startElement needs both: namespaces supply the uri of the root, and prefixes make the xmlns
    // attributes visible to collectNamespaces.
    parser->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    parser->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
    parser->setFeature(XMLUni::fgSAX2CoreValidation, false);
    // This and the next feature keep the parser from fetching other files or addresses that the
    // XML names.
    parser->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    parser->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    // Files come from anywhere: bound entity expansion ("billion laughs").
    SecurityManager security;
    security.setEntityExpansionLimit(1000);
    // The parser gets a pointer, so security has to live until parse returns; the same goes for
    // handler below.
    parser->setProperty(XMLUni::fgXercesSecurityManager, &security);

    Handler handler(physicalFileLength);
    parser->setContentHandler(&handler);
    parser->setErrorHandler(&handler);
    // The final false leaves the bytes with the caller, who must keep them until the parse ends.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml), size, "e57 xml section", false);
    try
    {
        parser->parse(source);
    }
    catch (const E57Exception&)
    {
        throw;
    }
    catch (const XMLException& e)
    {
        throw E57Exception(ErrorXMLParser, ToUtf8(e.getMessage()));
    }
    catch (const SAXException& e)
    {
        // SAXException and XMLException do not derive from each other, so each needs its own
        // clause.
        throw E57Exception(ErrorXMLParser, ToUtf8(e.getMessage()));
    }
    if (!handler.result.root)
        throw E57Exception(ErrorBadXMLFormat, "the XML section holds no root element");
    // result is a member, not a local variable, so without the move it would be copied.
    return std::move(handler.result);
}

} // namespace e57
