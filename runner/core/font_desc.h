// A font described by name, size, style and colour, as font assets describe themselves.
#pragma once

#include <cstdint>

class CFontKV;

constexpr uint32_t kFontStyleBold = 1;
constexpr uint32_t kFontStyleItalic = 2;

class IVXFont {
public:
    virtual ~IVXFont() = default;
    virtual uint32_t GetColor() const = 0;
    virtual void SetColor(uint32_t colour) = 0;
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual float GetSize() const = 0;
    virtual void SetSize(float size) = 0;
    virtual void SetStyle(uint32_t style) = 0;
    virtual uint32_t GetStyle() const = 0;
    virtual void Assign(const IVXFont* other) = 0;
    virtual CFontKV* GetVXHandle() const = 0;
};

class TFont final : public IVXFont {
public:
    TFont() = default;
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    uint32_t GetColor() const override { return m_colour; }
    void SetColor(uint32_t colour) override;
    const char* GetName() const override { return m_name; }
    void SetName(const char* name) override;
    float GetSize() const override { return m_size; }
    void SetSize(float size) override;
    void SetStyle(uint32_t style) override;
    uint32_t GetStyle() const override { return m_style; }
    void Assign(const IVXFont* other) override;
    CFontKV* GetVXHandle() const override { return m_handle; }
    void SetVXHandle(CFontKV* handle) { m_handle = handle; }

private:
    // No native font object is made on this platform.
    void Create() {}

    uint32_t m_colour = 0;
    char* m_name = nullptr;
    float m_size = 0.0f;
    uint32_t m_style = 0;
    CFontKV* m_handle = nullptr;
};

// Not available on this platform: says so on the debug console and leaves the font as it is.
void StringToFont(const char* text, IVXFont* font);
