// The session's actions on the active view: named views and its size, pictures and pixels, the
// model point under a pixel, the add-ins' graphics extent, and the mouse, wheel and key input.
#include "platform/host/script/chostsession.h"
#include "platform/host/script/heldkeys.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/host/views/cviewimage.h"
#include "platform/win32/textconvert.h"

#include <cwctype>
#include <utility>

// Turns script words into calls on the active document's view and writes the results to m_Out. The
// methods check their words and get the document through Active before they touch the view, and a
// failure returns false without a result line. ViewKeep and ViewDiffer share m_KeptFrames, so a
// frame has to be kept under a name before the view can be compared with it. Wheel, Key and Drag
// get both the view and their numbers from ViewInput, while Mouse and Drag also hold down the keys
// named in the action word.
bool cHostSession::View(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    // Named views start with "*", which the script may leave out: "front" and "*front" both become
    // "*Front" once the letter is raised below. The zoom word is no view name and stays as it is.
    const std::string name = w[1] == "zoom-to-fit" ? w[1] : (w[1][0] == '*' ? w[1] : "*" + w[1]);
    if (name == "zoom-to-fit")
        document->ViewZoomtofit2();
    else
    {
        std::wstring wide = Utf8ToWide(name);
        // An empty word becomes just "*", which has no letter to raise.
        if (wide.size() > 1)
            wide[1] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wide[1])));
        if (!document->View().ShowNamedView(wide))
            return Fail(error, "no view named " + w[1]);
    }
    m_Out << "view: " << WideToUtf8(document->View().Orientation()) << "\n";
    return true;
}

bool cHostSession::ViewSize(const tWords& w, std::string& error)
{
    if (w.size() != 3)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    long width = 0, height = 0;
    if (!document)
        return false;
    // The limits are tested on the long values, so the casts to int below lose nothing.
    if (!Integer(w[1], width) || !Integer(w[2], height) || width < 1 || height < 1 || width > 16384 || height > 16384)
        return Fail(error, "view-size takes a width and a height of 1 to 16384 pixels");
    document->View().SetSize(static_cast<int>(width), static_cast<int>(height));
    m_Out << "size: " << width << "x" << height << "\n";
    return true;
}

bool cHostSession::WriteImage(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    // The `||` stops at the first failure, so no image is written without a document and no path
    // is printed for an image that was not written.
    if (!document || !WriteViewImage(document->View(), PathOf(w[1]), error))
        return false;
    m_Out << "image: " << WideToUtf8(PathOf(w[1])) << "\nsize: " << document->View().Width() << "x"
          << document->View().Height() << "\n";
    return true;
}

bool cHostSession::ViewPixel(const tWords& w, std::string& error)
{
    if (w.size() != 3)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    long x = 0, y = 0;
    std::uint8_t rgb[3] = {0, 0, 0};
    if (!document)
        return false;
    if (!Integer(w[1], x) || !Integer(w[2], y))
        return Fail(error, "view-pixel takes the pixel's x and y");
    if (!ReadViewPixel(document->View(), int(x), int(y), rgb, error))
        return false;
    // The channels are cast to int because a stream prints a std::uint8_t as a character: 65 would
    // come out as "A".
    m_Out << "pixel: " << x << " " << y << " " << int(rgb[0]) << " " << int(rgb[1]) << " " << int(rgb[2]) << "\n";
    return true;
}

bool cHostSession::ViewCount(const tWords& w, std::string& error)
{
    if (w.size() != 4)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    long channels[3] = {0, 0, 0};
    if (!document)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!Integer(w[std::size_t(i) + 1], channels[i]) || channels[i] < 0 || channels[i] > 255)
            return Fail(error, "view-count takes a colour's red, green and blue from 0 to 255");
    // Lines and points come out of the rasteriser a few levels off their colour.
    constexpr int kTolerance = 12;
    // Narrowing is exact only because the loop above has refused values outside 0 to 255; 256
    // would otherwise become 0.
    const std::uint8_t rgb[3] = {std::uint8_t(channels[0]), std::uint8_t(channels[1]), std::uint8_t(channels[2])};
    long count = 0;
    if (!CountViewPixels(document->View(), rgb, kTolerance, count, error))
        return false;
    m_Out << "pixels: " << channels[0] << " " << channels[1] << " " << channels[2] << " " << count << "\n";
    return true;
}

bool cHostSession::ViewKeep(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    stKeptFrame frame;
    if (!document || !ReadViewFrame(document->View(), frame.rgba, frame.width, frame.height, error))
        return false;
    m_Out << "kept: " << w[1] << " " << frame.width << "x" << frame.height << "\n";
    // Keeping under a name already in use replaces the earlier frame. This happens only after a
    // successful read, so a failed one leaves the earlier frame in place. `frame` is moved from
    // here and its pixels must not be used afterwards.
    m_KeptFrames[w[1]] = std::move(frame);
    return true;
}

bool cHostSession::ViewDiffer(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    // An unknown name is refused before the view is read. Nothing is added to or removed from the
    // map below, so the iterator stays valid to the end.
    const auto kept = m_KeptFrames.find(w[1]);
    if (kept == m_KeptFrames.end())
        return Fail(error, "no frame kept as " + w[1]);
    cModelDoc* document = Active(error);
    stKeptFrame frame;
    if (!document || !ReadViewFrame(document->View(), frame.rgba, frame.width, frame.height, error))
        return false;
    // Pixels are compared in pairs, which needs two frames of the same size; after a `view-size`
    // to other dimensions the old frame can no longer be compared.
    if (frame.width != kept->second.width || frame.height != kept->second.height)
        return Fail(error, "the view's size is not that of the frame kept as " + w[1]);
    // As view-count: lines and points come out of the rasteriser a few levels off their colour.
    constexpr int kTolerance = 12;
    m_Out << "differing: " << w[1] << " " << DifferingPixels(frame.rgba, kept->second.rgba, kTolerance) << "\n";
    return true;
}

bool cHostSession::ViewPoint(const tWords& w, std::string& error)
{
    if (w.size() != 3)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    long x = 0, y = 0;
    if (!document)
        return false;
    if (!Integer(w[1], x) || !Integer(w[2], y))
        return Fail(error, "view-point takes the pixel's x and y");
    const std::array<double, 3> p = document->View().ModelPointAt(int(x), int(y));
    m_Out << "point: " << p[0] << " " << p[1] << " " << p[2] << "\n";
    return true;
}

bool cHostSession::GraphicsExtent(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    // None is an answer too: nothing the add-ins show (all hidden or suppressed).
    if (!document->GraphicsExtent())
    {
        m_Out << "graphics extent: none\n";
        return true;
    }
    m_Out << "graphics extent:";
    for (const double value : *document->GraphicsExtent())
        m_Out << " " << value;
    m_Out << "\n";
    return true;
}

bool cHostSession::Mouse(const tWords& w, std::string& error)
{
    if (w.size() != 4)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    long x = 0, y = 0;
    if (!Integer(w[2], x) || !Integer(w[3], y))
        return Fail(error, "mouse takes an action and two pixel numbers");
    stHeldKeys keys;
    // Splits the word into the keys to hold, put in `keys`, and the bare action name, which is
    // what the table is searched for. The messages below use the whole word as the script gave it.
    const std::string name = SplitHeldKeys(w[1], keys);
    const std::pair<const char*, eMouseAction> actions[] = {
        {"move", eMouseAction::Move},          {"drag-move", eMouseAction::DragMove},
        {"click", eMouseAction::LeftClick},    {"double", eMouseAction::LeftDoubleClick},
        {"right", eMouseAction::RightClick},   {"down", eMouseAction::LeftDown},
        {"up", eMouseAction::LeftUp},          {"middle-down", eMouseAction::MiddleDown},
        {"middle-up", eMouseAction::MiddleUp},
    };
    for (const auto& [known, kind] : actions)
        if (name == known)
        {
            // Lives until the end of this block, so it spans the Mouse call, which also gets the
            // same keys as flags.
            const cKeyHold hold(keys);
            document->View().Mouse(kind, static_cast<int>(x), static_cast<int>(y), keys.Flags());
            m_Out << "mouse: " << w[1] << " " << x << " " << y << "\n";
            return true;
        }
    return Fail(error, "no mouse action " + w[1]);
}

// Reads every word after the action as a number, so numbers[i - 1] comes from w[i] when the vector
// starts empty. It does not check how many there are: the callers must do that before they index
// the vector. On null the vector may be partly filled.
cModelView* cHostSession::ViewInput(const tWords& w, std::vector<long>& numbers, std::string& error) const
{
    cModelDoc* document = Active(error);
    if (!document)
        return nullptr;
    for (std::size_t i = 1; i < w.size(); ++i)
    {
        long value = 0;
        // The range also keeps Drag's arithmetic small: two coordinates differ by at most 200000,
        // and times 1000 steps that is 200000000, which fits a 32-bit long.
        if (!Integer(w[i], value) || value < -100000 || value > 100000)
        {
            Fail(error, w[0] + " takes whole numbers, not " + w[i]);
            return nullptr;
        }
        numbers.push_back(value);
    }
    return &document->View();
}

bool cHostSession::Wheel(const tWords& w, std::string& error)
{
    std::vector<long> v;
    cModelView* view = ViewInput(w, v, error);
    if (!view)
        return false;
    // Has to come before v[0] to v[2] are read, since ViewInput accepts any number of words.
    if (w.size() != 4)
        return Fail(error, "wrong arguments for " + w[0]);
    view->Wheel(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
    m_Out << "wheel: " << v[0] << " at " << v[1] << " " << v[2] << "\nscale: " << view->Scale() << "\n";
    return true;
}

bool cHostSession::Key(const tWords& w, std::string& error)
{
    std::vector<long> v;
    cModelView* view = ViewInput(w, v, error);
    if (!view)
        return false;
    // The word count is tested first, so v[0] is read only when it exists.
    if (w.size() != 2 || v[0] < 0 || v[0] > 0xFF)
        return Fail(error, "wrong arguments for " + w[0]);
    view->Key(static_cast<unsigned>(v[0]));
    m_Out << "key: " << v[0] << "\n";
    return true;
}

bool cHostSession::Drag(const tWords& w, std::string& error)
{
    const std::string& action = w[0];
    const std::size_t n = w.size();
    std::vector<long> v;
    cModelView* view = ViewInput(w, v, error);
    if (!view)
        return false;
    if (n != 5 && n != 6)
        return Fail(error, "wrong arguments for " + action);
    // Button down at the start, evenly spaced moves with the button held (each repainting the
    // view, as the host redraws while it turns), button up at the end.
    const long steps = n == 6 ? v[4] : 4;
    // Four coordinates alone give 4 steps, and a fifth number replaces that. At least one step is
    // needed for a move to reach the end point before the button goes up.
    if (steps < 1 || steps > 1000)
        return Fail(error, action + " takes 1 to 1000 steps");
    const bool middle = action == "middle-drag";
    stHeldKeys keys;
    // Only the keys are wanted here; the bare name that is returned is not used.
    SplitHeldKeys(action, keys);
    // Declared at method level so that it covers the whole gesture, from button down to button up.
    const cKeyHold hold(keys);
    const long flags = keys.Flags();
    view->Mouse(middle ? eMouseAction::MiddleDown : eMouseAction::LeftDown, static_cast<int>(v[0]),
                static_cast<int>(v[1]), flags);
    for (long i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last move land exactly on the end point. From 0 to
        // 10 in 4 steps, x is 2, 5, 7 and 10, the fractions being cut off; dividing first would
        // give 2, 4, 6 and 8.
        view->Mouse(middle ? eMouseAction::MiddleDragMove : eMouseAction::DragMove,
                    static_cast<int>(v[0] + (v[2] - v[0]) * i / steps),
                    static_cast<int>(v[1] + (v[3] - v[1]) * i / steps), flags);
        if (middle)
            view->Repaint();
    }
    view->Mouse(middle ? eMouseAction::MiddleUp : eMouseAction::LeftUp, static_cast<int>(v[2]), static_cast<int>(v[3]),
                flags);
    m_Out << action << ": " << v[0] << " " << v[1] << " to " << v[2] << " " << v[3] << "\n";
    return true;
}
