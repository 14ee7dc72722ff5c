// The session's actions on documents: new, opened, saved, closed and activated ones, files opened
// through an add-in, an assembly's components, and what an add-in keeps in and hangs on a document.
#include "platform/host/core/variantarrays.h"
#include "platform/host/script/chostsession.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/win32/textconvert.h"

namespace
{

const char* TypeName(long type)
{
    // Whatever is neither an assembly nor a drawing is called a part.
    return type == swDocASSEMBLY ? "assembly" : type == swDocDRAWING ? "drawing" : "part";
}

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

} // namespace

void cHostSession::PrintDocument(const cModelDoc& document)
{
    m_Out << "document: " << Narrow(document.Title()) << "\n";
    m_Out << "type: " << TypeName(document.Type()) << "\n";
    // A document that has never been saved has no path, and its line is left out rather than
    // printed empty.
    if (!document.Path().empty())
        m_Out << "path: " << Narrow(document.Path()) << "\n";
}

// Makes a document from the template named in the third word, or from the default template the
// preferences hold for that kind.
bool cHostSession::New(const tWords& w, std::string& error)
{
    const std::size_t n = w.size();
    if (n != 2 && n != 3)
        return WrongArguments(error, w[0]);
    const long preference = w[1] == "part"       ? swDefaultTemplatePart
                            : w[1] == "assembly" ? swDefaultTemplateAssembly
                            : w[1] == "drawing"  ? swDefaultTemplateDrawing
                                                 : -1;
    // The kind is checked even when a template is given. The type printed at the end is read from
    // the new document, not taken from this word.
    if (preference < 0)
        return Fail(error, "new makes a part, an assembly or a drawing");
    const std::wstring chosen = n == 3 ? PathOf(w[2]) : m_Application->Preferences().String(preference);
    cModelDoc* document = m_Application->NewDocument(chosen, error);
    if (!document)
        return false;
    PrintDocument(*document);
    return true;
}

bool cHostSession::Open(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = m_Application->Open(PathOf(w[1]), error);
    if (!document)
        return false;
    PrintDocument(*document);
    // The count is taken after loading, so a script can check that the tree was read without
    // printing all of it.
    m_Out << "features: " << document->Features().Count() << "\n";
    return true;
}

// Saves under the given path, or under the document's own path when there is none.
bool cHostSession::Save(const tWords& w, std::string& error)
{
    const std::size_t n = w.size();
    if (n > 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    const std::wstring path = n == 2 ? PathOf(w[1]) : document->Path();
    // Happens only without a path word, for a document that has none of its own yet.
    if (path.empty())
        return Fail(error, "the document has never been saved: give a path");
    // The second argument tells SaveTo whether the path came from the command or is the document's
    // own.
    if (!document->SaveTo(path, n == 2, error))
        return false;
    // Read back from the document, so it shows the path the document holds after saving.
    m_Out << "saved: " << Narrow(document->Path()) << "\n";
    return true;
}

// Closes the document named by title, or the active one when no name is given.
bool cHostSession::Close(const tWords& w, std::string& error)
{
    const std::size_t n = w.size();
    if (n > 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = n == 2 ? m_Application->FindDocument(Utf8ToWide(w[1])) : Active(error);
    // FindDocument has no error to fill, so the message for an unknown name is made here. Without
    // a name, Active has already written its reason and that text is passed on unchanged.
    if (!document)
        return Fail(error, n == 2 ? "no document " + w[1] : error);
    // Copied before closing, because the document may be gone once Close returns and the pointer
    // must not be used after it.
    const std::string title = Narrow(document->Title());
    m_Application->Close(*document);
    m_Out << "closed: " << title << "\n";
    return true;
}

bool cHostSession::Activate(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = m_Application->FindDocument(Utf8ToWide(w[1]));
    if (!document)
        return Fail(error, "no document " + w[1]);
    m_Application->Activate(*document);
    // Prints the document's own title, not the word it was looked up by.
    m_Out << "active: " << Narrow(document->Title()) << "\n";
    return true;
}

bool cHostSession::Documents(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    for (const CComPtr<cModelDoc>& document : m_Application->Documents())
        m_Out << "document: " << Narrow(document->Title()) << "\n";
    // With no document open there is no active one, and the line is left out.
    if (m_Application->ActiveDocument())
        m_Out << "active: " << Narrow(m_Application->ActiveDocument()->Title()) << "\n";
    return true;
}

// OpenThroughAddIn hands back only whether it worked, so the path is printed here instead of a
// document's details.
bool cHostSession::Import(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    if (!m_Application->OpenThroughAddIn(PathOf(w[1]), error))
        return false;
    m_Out << "imported: " << Narrow(PathOf(w[1])) << "\n";
    return true;
}

// Places a component in the active document, at the origin unless a position is given.
bool cHostSession::InsertComponent(const tWords& w, std::string& error)
{
    const std::size_t n = w.size();
    // The position is all or nothing: the path alone, or the path with three coordinates.
    if (n != 2 && n != 5)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    double x = 0, y = 0, z = 0;
    if (n == 5 && (!Number(w[2], x) || !Number(w[3], y) || !Number(w[4], z)))
        return Fail(error, "insert-component takes a path and three numbers");
    CComPtr<IDispatch> component;
    const std::wstring path = PathOf(w[1]);
    CComBSTR file(path.c_str());
    document->AddComponent4(file, nullptr, x, y, z, &component);
    // Success is judged by what was handed back: component starts out null, so if nothing was
    // placed, or the object isn't a component, the query leaves placed null as well.
    CComQIPtr<IComponent2> placed(component);
    if (!placed)
        return Fail(error, "cannot place " + Narrow(path) + " in " + Narrow(document->Title()));
    CComBSTR name;
    // The name is the one given by the host when placing, which later commands need and which
    // can't be told from the file's path.
    placed->get_Name2(&name);
    m_Out << "component: " << Narrow(TextOf(name)) << "\n";
    return true;
}

// Reports the size of one stream kept in the document, without printing what is in it.
bool cHostSession::Storage(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    // A reference to the document's own map, so the streams aren't copied. It is used only while
    // the document stays open.
    const auto& stored = document->Storage().Stored();
    const auto at = stored.find(Utf8ToWide(w[1]));
    if (at == stored.end())
        return Fail(error, "the document has no storage stream " + w[1]);
    m_Out << "stream: " << w[1] << "\nbytes: " << at->second.size() << "\n";
    return true;
}

bool cHostSession::EventSinks(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    // Counts the sinks on the event interface that the document itself names, so the same call
    // serves every document type.
    m_Out << "event-sinks: " << document->Events().SinkCount(document->EventInterface()) << "\n";
    return true;
}
