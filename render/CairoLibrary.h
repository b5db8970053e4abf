// cairo, loaded when the first picture with smooth lines is drawn. A
// renderer that writes a plain raster, an SVG or a PDF never loads it: cairo
// and the twenty libraries it brings would add about half again to the
// start of every run.
#pragma once

#include <cairo.h>

// The cairo functions Kivotel calls.
#define KIVOTEL_CAIRO_FUNCTIONS(F)                                                                  \
    F(cairo_create)                                                                                \
    F(cairo_destroy)                                                                               \
    F(cairo_status)                                                                                \
    F(cairo_status_to_string)                                                                      \
    F(cairo_set_source_rgb)                                                                        \
    F(cairo_set_line_width)                                                                        \
    F(cairo_set_line_cap)                                                                          \
    F(cairo_set_line_join)                                                                         \
    F(cairo_move_to)                                                                               \
    F(cairo_line_to)                                                                               \
    F(cairo_rectangle)                                                                             \
    F(cairo_stroke)                                                                                \
    F(cairo_fill)                                                                                  \
    F(cairo_fill_preserve)                                                                         \
    F(cairo_close_path)                                                                            \
    F(cairo_set_dash)                                                                              \
    F(cairo_image_surface_create_for_data)                                                         \
    F(cairo_format_stride_for_width)                                                               \
    F(cairo_surface_flush)                                                                         \
    F(cairo_translate)                                                                             \
    F(cairo_surface_destroy)                                                                       \
    F(cairo_surface_status)                                                                        \
    F(cairo_surface_get_type)                                                                      \
    F(cairo_surface_mark_dirty)                                                                    \
    F(cairo_get_target)                                                                            \
    F(cairo_get_matrix)                                                                            \
    F(cairo_image_surface_get_data)                                                                \
    F(cairo_image_surface_get_format)                                                              \
    F(cairo_image_surface_get_width)                                                               \
    F(cairo_image_surface_get_height)                                                              \
    F(cairo_image_surface_get_stride)                                                              \
    F(cairo_select_font_face)                                                                      \
    F(cairo_set_font_size)                                                                         \
    F(cairo_set_font_options)                                                                      \
    F(cairo_font_options_create)                                                                   \
    F(cairo_font_options_destroy)                                                                  \
    F(cairo_font_options_set_antialias)                                                            \
    F(cairo_font_options_set_hint_style)                                                           \
    F(cairo_font_options_set_hint_metrics)                                                         \
    F(cairo_text_extents)                                                                          \
    F(cairo_show_text)

// The functions, each a pointer of the type its declaration in cairo's
// headers gives it.
struct TCairoLibrary {
// Declares one pointer for a function in the list. For cairo_create it gives a member named
// cairo_create of type cairo_t* (*)(cairo_surface_t*), null until the loader fills it. The operand
// of decltype is not evaluated, so taking the address there creates no reference to the symbol and
// the program need not be linked with cairo for it. The leading :: names the global function, as
// the member being declared has the same name. The type comes from the header, so a call through
// the pointer is checked like a direct call.
#define KIVOTEL_CAIRO_MEMBER(Name) decltype(&::Name) Name = nullptr;
    // The list is expanded here into the members and once more in the loader into one symbol
    // lookup for each, so the two cannot drift apart: a name added to the list gets both its
    // pointer and its lookup. The name must be declared by the included cairo header, or decltype
    // does not compile. It must also exist in the library found at run time, since a single name
    // that is not there makes CairoLibrary() throw for every caller, even one that does not use
    // that function.
    KIVOTEL_CAIRO_FUNCTIONS(KIVOTEL_CAIRO_MEMBER)
#undef KIVOTEL_CAIRO_MEMBER
};

// cairo's functions, the library loaded on the first call. A library that
// cannot be loaded, or lacks one of them, raises EFigureError.
const TCairoLibrary& CairoLibrary();
