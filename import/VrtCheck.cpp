// The VRT checker: the text parsed with GDAL's XML reader (which reads nothing but the text),
// every node looked at, every source resolved and rewritten.
#include "import/VrtCheck.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_minixml.h>

#include <sys/stat.h>

#include <cctype>
#include <memory>
#include <system_error>

#include "core/FileNames.h"
#include "import/ElevationImport.h"
#include "import/SourceGuard.h"

namespace dem {

namespace {

// Deeper nesting than any VRT has; refused before parsing, so that no recursion over the tree
// (GDAL's own freeing of it included) can run out of stack.
constexpr int MaxDepth = 64;

struct TreeDestroyer {
    void operator()(CPLXMLNode *node) const noexcept { CPLDestroyXMLNode(node); }
};
using Tree = std::unique_ptr<CPLXMLNode, TreeDestroyer>;

struct QuietParse {
    QuietParse() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~QuietParse() { CPLPopErrorHandler(); }
    QuietParse(const QuietParse &) = delete;
    QuietParse &operator=(const QuietParse &) = delete;
};

// The nesting of the text's elements, counted on its tags alone (comments and literals may
// count more than the parser will: that refuses on the safe side).
bool nestsTooDeep(std::string_view text)
{
    int depth = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '<') {
            const char next = text[i + 1];
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!' && ++depth > MaxDepth)
                return true;
        } else if (text[i] == '/' && text[i + 1] == '>') {
            --depth;
        }
    }
    return false;
}

std::string attribute(const CPLXMLNode *element, const char *name)
{
    for (const CPLXMLNode *child = element->psChild; child != nullptr; child = child->psNext)
        if (child->eType == CXT_Attribute && EQUAL(child->pszValue, name) && child->psChild != nullptr &&
            child->psChild->pszValue != nullptr)
            return child->psChild->pszValue;
    return {};
}

std::string textOf(const CPLXMLNode *element)
{
    std::string text;
    for (const CPLXMLNode *child = element->psChild; child != nullptr; child = child->psNext)
        if (child->eType == CXT_Text && child->pszValue != nullptr)
            text += child->pszValue;
    return text;
}

void setText(CPLXMLNode *element, const std::string &text)
{
    bool first = true;
    for (CPLXMLNode *child = element->psChild; child != nullptr; child = child->psNext) {
        if (child->eType != CXT_Text)
            continue;
        CPLFree(child->pszValue);
        child->pszValue = CPLStrdup(first ? text.c_str() : "");
        first = false;
    }
    if (first)
        CPLCreateXMLNode(element, CXT_Text, text.c_str());
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && core::EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// "NAME:" at the start, two letters or more (a Windows drive letter is one): a driver's own
// syntax for a dataset, MEM:::DATAPOINTER=..., GTIFF_DIR:2:file, HDF5:file://...
bool namesDriverSyntax(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) != 0 || text[i] == '_'))
        ++i;
    return i >= 2 && i < text.size() && text[i] == ':';
}

const std::string TilesWayOut = "; to import files kept elsewhere, name them on the command line: "
                                "hillwright-cli import TILE... -o OUT.mtx";

// The source's file resolved, checked against the folder; throws naming it and why.
std::filesystem::path checkedSource(
    const std::string &text, bool relativeToVrt, const std::filesystem::path &folder, const char *element)
{
    const std::string named = std::string("its ") + element + " \"" + text + "\"";
    if (text.empty())
        throw ImportError(named + " is empty");
    if (text.front() == '<')
        throw ImportError(std::string("its ") + element + " holds an inline dataset, which the import does not read");
    if (startsWithIgnoringCase(text, "/vsicurl") || text.find("://") != std::string::npos) {
        const bool network = startsWithIgnoringCase(text, "/vsicurl") || startsWithIgnoringCase(text, "http") ||
            startsWithIgnoringCase(text, "ftp");
        throw ImportError(named +
            (network ? " is on the network, which the import never reaches"
                     : " is no plain file name, and the import reads only plain files"));
    }
    if (startsWithIgnoringCase(text, "/vsi"))
        throw ImportError("virtual-file-system", {text},
            named + " is on one of GDAL's virtual file systems, which the import never reads");
    if (namesDriverSyntax(text))
        throw ImportError("vrt-source-syntax", {text},
            named + " is a GDAL driver's dataset syntax, not a file, and the import reads only files");
    std::filesystem::path path = core::PathFromText(text);
    // A relative path is the VRT's own folder's, whatever relativeToVRT says: never the folder
    // the program happens to run in.
    (void)relativeToVrt;
    if (path.is_relative())
        path = folder / path;
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error)
        throw ImportError(named + " cannot be found: " + error.message());
    if (!LiesWithin(real, folder))
        throw ImportError("vrt-source-outside", {text, core::PathText(real), core::PathText(folder)},
            named + " is " + core::PathText(real) + ", outside the VRT's folder " + core::PathText(folder) +
                ", and a VRT reads only files in its folder or below it" + TilesWayOut);
    const unsigned mode = EntryMode(real).value_or(0);
    if (!S_ISREG(mode))
        throw ImportError(
            "not-regular-file", {text, KindOfEntry(mode)}, named + " is " + KindOfEntry(mode) + ", not a regular file");
    return real;
}

void checkNode(CPLXMLNode *node, const std::filesystem::path &folder, CheckedVrt &checked)
{
    for (CPLXMLNode *element = node; element != nullptr; element = element->psNext) {
        if (element->eType != CXT_Element)
            continue;
        const std::string name = element->pszValue;
        const std::string subClass = attribute(element, "subClass");
        if (EQUAL(subClass.c_str(), "VRTRawRasterBand"))
            throw ImportError("raw-band", {},
                "holds a raw band (VRTRawRasterBand), which would copy another file's bytes; "
                "the import does not read raw bands");
        if (EQUAL(name.c_str(), "PixelFunctionCode") ||
            (EQUAL(name.c_str(), "PixelFunctionLanguage") && !EQUAL(textOf(element).c_str(), "C")))
            throw ImportError("holds code for a pixel function, which the import never runs");
        if (EQUAL(name.c_str(), "SourceFilename") || EQUAL(name.c_str(), "SourceDataset")) {
            if (checked.sources.size() == MaxVrtSources)
                throw ImportError("names more than " + std::to_string(MaxVrtSources) + " sources");
            const bool relative = attribute(element, "relativeToVRT") == "1";
            const std::filesystem::path real = checkedSource(textOf(element), relative, folder, element->pszValue);
            setText(element, core::PathText(real));
            CPLSetXMLValue(element, "#relativeToVRT", "0");
            checked.sources.push_back(real);
            continue;
        }
        checkNode(element->psChild, folder, checked);
    }
}

} // namespace

bool LooksLikeVrt(std::string_view header) noexcept
{
    return header.find("<VRTDataset") != std::string_view::npos;
}

namespace {

// One pass of the check: parses text, checks and rewrites the tree, serialises it again.
CheckedVrt checkOnce(std::string_view text, const std::filesystem::path &folder)
{
    const std::string terminated(text);
    const QuietParse quiet;
    const Tree tree(CPLParseXMLString(terminated.c_str()));
    if (!tree)
        throw ImportError("is no VRT: " + std::string(CPLGetLastErrorMsg()));
    CPLXMLNode *root = tree.get();
    while (root != nullptr && !(root->eType == CXT_Element && EQUAL(root->pszValue, "VRTDataset")))
        root = root->psNext;
    if (root == nullptr)
        throw ImportError("is no VRT: it holds no VRTDataset element");
    CheckedVrt checked;
    checkNode(root, folder, checked);
    char *xml = CPLSerializeXMLTree(root);
    checked.xml = xml;
    CPLFree(xml);
    return checked;
}

} // namespace

CheckedVrt CheckVrt(std::string_view text, const std::filesystem::path &folder)
{
    if (text.size() > MaxVrtBytes)
        throw ImportError("is a VRT of " + std::to_string(text.size()) + " bytes, more than the " +
            std::to_string(MaxVrtBytes >> 20) + " MiB the import reads");
    // XML has no place for control characters but tab and line breaks; a parser that drops or
    // keeps them differently from another could read another VRT out of the same text.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == '\x7f')
            throw ImportError("is no VRT: it holds a control character");
    if (nestsTooDeep(text))
        throw ImportError("is no VRT the import reads: its elements nest deeper than " + std::to_string(MaxDepth));
    // GDAL parses the checked text anew: it must read as the check read it, so the check is run
    // on its own output and must come back the same.
    CheckedVrt checked = checkOnce(text, folder);
    if (nestsTooDeep(checked.xml) || checkOnce(checked.xml, folder).xml != checked.xml)
        throw ImportError("is no VRT the import reads: its text does not read the same twice");
    return checked;
}

} // namespace dem
