/*
 * Stores a font's description and owns a private copy of its name. The setters replace one value
 * each, while Assign takes all of them from another font.
 */
#include "runner/core/font_desc.h"

#include "runner/core/console.h"
#include "runner/core/memory.h"

TFont::~TFont() { VXFree(m_name); }

void TFont::SetColor(uint32_t colour)
{
    m_colour = colour;
    Create();
}

void TFont::SetName(const char* name)
{
    VXFree(m_name);
    m_name = name ? VXStrDup(name) : nullptr;
    Create();
}

void TFont::SetSize(float size)
{
    m_size = size;
    Create();
}

void TFont::SetStyle(uint32_t style)
{
    m_style = style;
    Create();
}

void TFont::Assign(const IVXFont* other)
{
    if (!other || other == this) return;
    m_colour = other->GetColor();
    VXFree(m_name);
    m_name = other->GetName() ? VXStrDup(other->GetName()) : nullptr;
    m_size = other->GetSize();
    m_style = other->GetStyle();
    Create();
    // The handle is shared as a bare pointer; the destructor frees the name only.
    m_handle = other->GetVXHandle();
}

void StringToFont(const char*, IVXFont*) { dbg_csol->Output("%s\n", "StringToFont() not implemented yet"); }
