// The one exception of the E57 layer: an error code of the published API and a readable context.
#pragma once

#include <exception>
#include <iostream>
#include <string>

namespace e57
{

enum ErrorCode
{
    Success = 0,
    ErrorBadCVHeader = 1,
    ErrorBadCVPacket = 2,
    ErrorChildIndexOutOfBounds = 3,
    ErrorSetTwice = 4,
    ErrorHomogeneousViolation = 5,
    ErrorValueNotRepresentable = 6,
    ErrorScaledValueNotRepresentable = 7,
    ErrorReal64TooLarge = 8,
    ErrorExpectingNumeric = 9,
    ErrorExpectingUString = 10,
    ErrorInternal = 11,
    ErrorBadXMLFormat = 12,
    ErrorXMLParser = 13,
    ErrorBadAPIArgument = 14,
    ErrorFileReadOnly = 15,
    ErrorBadChecksum = 16,
    ErrorOpenFailed = 17,
    ErrorCloseFailed = 18,
    ErrorReadFailed = 19,
    ErrorWriteFailed = 20,
    ErrorSeekFailed = 21,
    ErrorPathUndefined = 22,
    ErrorBadBuffer = 23,
    ErrorNoBufferForElement = 24,
    ErrorBufferSizeMismatch = 25,
    ErrorBufferDuplicatePathName = 26,
    ErrorBadFileSignature = 27,
    ErrorUnknownFileVersion = 28,
    ErrorBadFileLength = 29,
    ErrorXMLParserInit = 30,
    ErrorDuplicateNamespacePrefix = 31,
    ErrorDuplicateNamespaceURI = 32,
    ErrorBadPrototype = 33,
    ErrorBadCodecs = 34,
    ErrorValueOutOfBounds = 35,
    ErrorConversionRequired = 36,
    ErrorBadPathName = 37,
    ErrorNotImplemented = 38,
    ErrorBadNodeDowncast = 39,
    ErrorWriterNotOpen = 40,
    ErrorReaderNotOpen = 41,
    ErrorNodeUnattached = 42,
    ErrorAlreadyHasParent = 43,
    ErrorDifferentDestImageFile = 44,
    ErrorImageFileNotOpen = 45,
    ErrorBuffersNotCompatible = 46,
    ErrorTooManyWriters = 47,
    ErrorTooManyReaders = 48,
    ErrorBadConfiguration = 49,
    ErrorInvarianceViolation = 50
};

class E57Exception : public std::exception
{
public:
    E57Exception(ErrorCode code, std::string context);

    ErrorCode errorCode() const noexcept { return m_code; }
    // What was being done and on which element or offset.
    const std::string& context() const noexcept { return m_context; }
    // The description of the error code alone.
    const char* errorStr() const noexcept;
    // Description and context in one line.
    const char* what() const noexcept override { return m_what.c_str(); }
    // Writes the error, and where it was caught when the caller says so, to os.
    void report(const char* reportingFileName = nullptr, int reportingLineNumber = 0,
                const char* reportingFunctionName = nullptr, std::ostream& os = std::cout) const;

private:
    ErrorCode m_code;
    std::string m_context;
    std::string m_what;
};

namespace Utilities
{
// The description of an error code, "unknown error code" for a value outside the list.
const char* errorCodeToString(ErrorCode code) noexcept;
} // namespace Utilities

} // namespace e57
