#pragma once
// The add-in's command table: every command of its command group by user id, with the English
// caption and hint handed to Localise, the callback and enable-callback names of IZDForSW, the
// image index in the two strips and whether it is also a button of the legacy toolbar. User ids 1
// and 28 are the "Tools" and "Example Files" flyouts; id 24 is not used. Also the command tabs'
// boxes, and the context-menu icons and items.

#include <cstddef>
#include <cstdint>
#include <span>

struct stAddinCommand
{
    std::int32_t userId;
    const wchar_t* caption;
    const wchar_t* hint;
    const wchar_t* callback;
    const wchar_t* enable;
    std::int32_t imageIndex;
    bool onLegacyToolbar;
};

// Ascending user-id order.
std::span<const stAddinCommand> AddinCommands();

// One button of a command-tab box: the command's user id and its text-display code.
struct stTabButton
{
    std::int32_t userId;
    std::int32_t textDisplay;
};
// The boxes of the tab for a document type (1 part, 2 assembly), in order; empty for any other.
std::span<const std::span<const stTabButton>> CommandTabBoxes(long documentType);

// The context-menu icons: images are resource ids, small to large.
struct stContextIcon
{
    std::int32_t documentType;
    std::int32_t selectionType;
    const wchar_t* hint;
    const wchar_t* callback;
    const wchar_t* enable;
    std::uint32_t images[3];
};
std::span<const stContextIcon> ContextMenuIcons();

// The context-menu items; an "@" in the text separates a submenu from its entry.
struct stContextItem
{
    std::int32_t documentType;
    std::int32_t selectionType;
    const wchar_t* text;
    const wchar_t* callback;
    const wchar_t* enable;
};
std::span<const stContextItem> ContextMenuItems();

// The resource ids of the context-menu icons in the order they are written.
std::span<const std::uint32_t> ContextIconWriteOrder();
