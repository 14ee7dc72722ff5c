/*
 * Gives library errors their text. The constructor combines the fixed sentence for a code with the
 * context supplied where the error was thrown, and report() prints the same parts on separate
 * lines. Both take the sentence from errorCodeToString, so a new code needs its text only there.
 */
#include "platform/e57/e57exception.h"

namespace e57
{

// The full message is built once, here, from m_context, because the context parameter has already
// been moved from. Code ErrorReaderNotOpen with context "scan: read after close" gives
// "CompressedVectorReader is no longer open: scan: read after close"; an empty context leaves the
// sentence without a trailing colon.
E57Exception::E57Exception(ErrorCode code, std::string context) : m_code(code), m_context(std::move(context))
{
    m_what = Utilities::errorCodeToString(code);
    if (!m_context.empty())
        m_what += ": " + m_context;
}

// Returns just the fixed sentence, without the context.
const char* E57Exception::errorStr() const noexcept { return Utilities::errorCodeToString(m_code); }

// Prints up to three lines: the code with its sentence, the context if there is one, and the place
// where the exception was caught. A null file name drops the whole last line, including the line
// number and function name.
void E57Exception::report(const char* reportingFileName, int reportingLineNumber, const char* reportingFunctionName,
                          std::ostream& os) const
{
    // The cast makes the stream print the number of the code.
    os << "**** E57 error " << static_cast<int>(m_code) << ": " << errorStr() << '\n';
    if (!m_context.empty())
        os << "  context: " << m_context << '\n';
    // A null function name is replaced by an empty string, since streaming a null character
    // pointer is undefined. The parentheses are needed because the conditional operator binds more
    // loosely than the shift operator.
    if (reportingFileName)
        os << "  caught at " << reportingFileName << ':' << reportingLineNumber << (reportingFunctionName ? " in " : "")
           << (reportingFunctionName ? reportingFunctionName : "") << '\n';
}

namespace Utilities
{

// The results are string literals, so they stay valid for the whole run, must not be freed and
// need no allocation that could fail in a noexcept function.
const char* errorCodeToString(ErrorCode code) noexcept
{
    // There is no default label, which lets a compiler warn when an enumerator has no case here.
    switch (code)
    {
    case Success:
        return "operation was successful";
    // The reader also uses this code for a record count that cannot fit its section.
    case ErrorBadCVHeader:
        return "a CompressedVector binary header was bad";
    // Also covers a section whose packets run out before the declared record count is reached.
    case ErrorBadCVPacket:
        return "a CompressedVector binary packet was bad";
    case ErrorChildIndexOutOfBounds:
        return "a numerical index identifying a child was out of bounds";
    case ErrorSetTwice:
        return "attempted to set an existing child element to a new value";
    case ErrorHomogeneousViolation:
        return "a homogeneous Vector would get children of different types";
    case ErrorValueNotRepresentable:
        return "a value could not be represented in the requested type";
    case ErrorScaledValueNotRepresentable:
        return "after scaling the result could not be represented in the requested type";
    case ErrorReal64TooLarge:
        return "a 64 bit IEEE float was too large to store in a 32 bit IEEE float";
    case ErrorExpectingNumeric:
        return "expecting numeric representation in user's buffer, found ustring";
    case ErrorExpectingUString:
        return "expecting string representation in user's buffer, found numeric";
    case ErrorInternal:
        return "an unrecoverable inconsistent internal state was detected";
    case ErrorBadXMLFormat:
        return "E57 element not encoded in XML correctly";
    case ErrorXMLParser:
        return "XML not well formed";
    case ErrorBadAPIArgument:
        return "bad API function argument provided by user";
    case ErrorFileReadOnly:
        return "can't modify read only file";
    case ErrorBadChecksum:
        return "checksum mismatch, file is corrupted";
    case ErrorOpenFailed:
        return "open() failed";
    case ErrorCloseFailed:
        return "close() failed";
    case ErrorReadFailed:
        return "read() failed";
    case ErrorWriteFailed:
        return "write() failed";
    case ErrorSeekFailed:
        return "lseek() failed";
    // Differs from ErrorBadPathName below, which is for a path that breaks the syntax. The reader
    // also throws this one when a buffer names a structure instead of a numeric field.
    case ErrorPathUndefined:
        return "E57 element path well formed but not defined";
    case ErrorBadBuffer:
        return "bad SourceDestBuffer";
    case ErrorNoBufferForElement:
        return "no buffer specified for an element in CompressedVectorNode during write";
    // Size here means the capacity of the buffers: the reader compares each with the first.
    case ErrorBufferSizeMismatch:
        return "SourceDestBuffers not all same size";
    case ErrorBufferDuplicatePathName:
        return "duplicate pathname in CompressedVectorNode read/write";
    case ErrorBadFileSignature:
        return "file signature not \"ASTM-E57\"";
    case ErrorUnknownFileVersion:
        return "incompatible file version";
    case ErrorBadFileLength:
        return "size in file header not same as actual";
    case ErrorXMLParserInit:
        return "XML parser failed to initialize";
    case ErrorDuplicateNamespacePrefix:
        return "namespace prefix already defined";
    case ErrorDuplicateNamespaceURI:
        return "namespace URI already defined";
    case ErrorBadPrototype:
        return "bad prototype in CompressedVectorNode";
    case ErrorBadCodecs:
        return "bad codecs in CompressedVectorNode";
    case ErrorValueOutOfBounds:
        return "element value out of min/max bounds";
    case ErrorConversionRequired:
        return "conversion required to assign element value, but not requested";
    case ErrorBadPathName:
        return "E57 path name is not well formed";
    // Thrown, for example, for a string field in the prototype of a compressed vector.
    case ErrorNotImplemented:
        return "functionality not implemented";
    case ErrorBadNodeDowncast:
        return "bad downcast from Node to specific node type";
    case ErrorWriterNotOpen:
        return "CompressedVectorWriter is no longer open";
    case ErrorReaderNotOpen:
        return "CompressedVectorReader is no longer open";
    case ErrorNodeUnattached:
        return "node is not yet attached to tree of ImageFile";
    case ErrorAlreadyHasParent:
        return "node already has a parent";
    case ErrorDifferentDestImageFile:
        return "nodes were constructed with different destImageFiles";
    case ErrorImageFileNotOpen:
        return "destImageFile is no longer open";
    case ErrorBuffersNotCompatible:
        return "SourceDestBuffers not compatible with previously given ones";
    case ErrorTooManyWriters:
        return "too many open CompressedVectorWriters of an ImageFile";
    case ErrorTooManyReaders:
        return "too many open CompressedVectorReaders of an ImageFile";
    case ErrorBadConfiguration:
        return "bad configuration string";
    case ErrorInvarianceViolation:
        return "class invariance constraint violation in debug mode";
    }
    // Reached by a value that matches none of the cases, such as an integer cast to ErrorCode, so
    // callers get a printable text and not a null pointer.
    return "unknown error code";
}

} // namespace Utilities
} // namespace e57
