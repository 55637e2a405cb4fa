#include "text/font.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "text/codepage.h"
#include "text/font_engine.h"
#include "text/glyph_source.h"

namespace rastelle::text {
namespace {

// Recently made fonts, newest first: a program that switches between a few styles reuses their
// faces and glyph caches instead of opening them again.
constexpr std::size_t kCachedFonts = 16;

struct FontCache {
  std::mutex mutex;
  std::list<std::shared_ptr<const Font>> fonts;
};

FontCache& font_cache() {
  static FontCache* const cache = new FontCache;
  return *cache;
}

}  // namespace

Font::Font(const FontRequest& request, const FaceChoice& face) : request_(request), face_(face) {
  if (face.kind == FaceChoice::Kind::kConsole && console_font() != nullptr)
    source_ = make_console_source(*console_font(), request);
  else if (face.kind == FaceChoice::Kind::kOutline)
    source_ = make_outline_source(face, request);
  if (!source_ && face.kind == FaceChoice::Kind::kOutline && console_font() != nullptr) {
    // A face file that cannot be opened: the console face still draws every size.
    face_ = FaceChoice{FaceChoice::Kind::kConsole, {}, 0, "Console", true};
    source_ = make_console_source(*console_font(), request);
  }
  if (!source_) {
    face_ = FaceChoice{};
    source_ = make_blank_source(request);
  }
  const CellMetrics& m = source_->metrics();
  height_ = m.height;
  ascent_ = m.ascent;
  average_width_ = m.average_width;
  quarter_turns_ = quarter_turns_for(request.escapement);
  // Simulated bold for a bold request on a face that is not bold itself: about a 24th of the
  // em, at least one pixel.
  if (request.weight >= 600 && !face_.bold && face_.kind != FaceChoice::Kind::kNone)
    embolden_strength_ = std::max(1, static_cast<int>(std::lround(m.em_pixels / 24.0)));
}

Font::~Font() = default;

std::shared_ptr<const Font> Font::create_on_face(const FontRequest& request,
                                                 const FaceChoice& face) {
  return std::shared_ptr<const Font>(new Font(request, face));
}

std::shared_ptr<const Font> Font::create(const FontRequest& request) {
  FontCache& cache = font_cache();
  {
    std::lock_guard lock(cache.mutex);
    for (auto it = cache.fonts.begin(); it != cache.fonts.end(); ++it) {
      if ((*it)->request() == request) {
        cache.fonts.splice(cache.fonts.begin(), cache.fonts, it);
        return cache.fonts.front();
      }
    }
  }
  // Made outside the cache's lock: choosing and opening a face takes a while.
  std::shared_ptr<const Font> font = create_on_face(request, choose_face(request));
  std::lock_guard lock(cache.mutex);
  cache.fonts.push_front(font);
  if (cache.fonts.size() > kCachedFonts) cache.fonts.pop_back();
  return font;
}

const std::shared_ptr<const Font>& Font::default_font() {
  static const auto* const font = new std::shared_ptr<const Font>([] {
    FontRequest request;
    request.height = kDefaultFontHeight;
    request.width = kDefaultFontWidth;
    request.weight = kWeightBold;
    request.pitch_and_family = kFixedPitch;
    request.face_name = kDefaultFaceName;
    return create(request);
  }());
  return *font;
}

const Glyph& Font::glyph(unsigned char byte) const {
  if (const Glyph* ready = glyphs_[byte].load(std::memory_order_acquire)) return *ready;
  return render_glyph(byte);
}

const Glyph& Font::render_glyph(unsigned char byte) const {
  std::lock_guard lock(render_mutex_);
  if (const Glyph* ready = glyphs_[byte].load(std::memory_order_relaxed)) return *ready;
  GlyphImage image = source_->render(unicode_from_cp1252(byte));
  embolden(image, embolden_strength_);
  glyph_storage_[byte] = std::make_unique<Glyph>(make_glyph(image, quarter_turns_));
  const Glyph* made = glyph_storage_[byte].get();
  glyphs_[byte].store(made, std::memory_order_release);
  return *made;
}

std::int64_t Font::advance_of(std::string_view text) const {
  std::int64_t total = 0;
  for (const char c : text)
    total += glyph(static_cast<unsigned char>(c)).advance;
  return total;
}

}  // namespace rastelle::text
