/*
 * Flattens a loaded drawing into one string that tests can compare, walking it from the general
 * settings through layers, line types, styles, blocks, layouts and image definitions to the active
 * viewport and load log. Each record starts on a new line with its kind, and its values follow in
 * a fixed order, each after a space. The small writers all append to one shared string, so the
 * order of calls is the format. Geometry is written under the blocks, while layouts give only
 * their block number. A field added to the drawing types goes unnoticed by comparisons until it is
 * written here too.
 */
#pragma once
// Every field of a loaded drawing as text, numbers in hexadecimal floating point so two dumps are
// equal exactly when the drawings are equal to the bit (a negative zero included).
#include "platform/cad/CadDrawing.h"

#include <cstdio>
#include <string>

namespace cadtest {

class DrawingDump
{
public:
    // Each call uses a fresh dumper, so no text carries over from an earlier drawing.
    static std::string of(const cad::CadDrawing &d)
    {
        DrawingDump out;
        out.drawing(d);
        return out.m_text;
    }

private:
    void num(double v)
    {
        // The longest finite double in this form takes 24 characters plus the leading space, well
        // within 48.
        char buf[48];
        std::snprintf(buf, sizeof buf, " %a", v);
        m_text += buf;
    }
    // The casts at the calls are needed: an int or bool converts equally well to double and to
    // long long, so passing one bare would be ambiguous, and a scoped enum would not convert at
    // all.
    void num(long long v) { m_text += ' ' + std::to_string(v); }
    // The quotes keep an empty string visible as a value of its own.
    void text(const QString &s) { m_text += " \"" + s.toStdString() + '"'; }
    void point(const cad::TFPoint &p)
    {
        num(p.X);
        num(p.Y);
        num(p.Z);
    }
    void box(const cad::TFBox &b)
    {
        num(b.MinX);
        num(b.MinY);
        num(b.MaxX);
        num(b.MaxY);
    }
    void line(const char *what) { m_text += std::string("\n") + what; }

    void container(const cad::CadContainer &c)
    {
        for (const cad::CadEntity &e : c.Entities) {
            line("entity");
            num((long long)e.Kind);
            num((long long)e.Flags);
            num((long long)e.Color);
            num((long long)e.LineWeight);
            num((long long)e.TrueColor);
            num((long long)e.Layer);
            num((long long)e.LineType);
            // First, Count and Extra are written as plain numbers and not followed. Two containers
            // that draw the same shapes but store their points in another order therefore give
            // different dumps.
            num((long long)e.First);
            num((long long)e.Count);
            num((long long)e.Extra);
            num(e.A);
            num(e.B);
            num(e.C);
            box(e.Box);
        }
        // The point and bulge arrays are written whole, including entries no entity refers to.
        line("points");
        for (const cad::TFPoint &p : c.Points)
            point(p);
        line("bulges");
        for (double b : c.Bulges)
            num(b);
        for (const cad::CadEntityExtra &x : c.Extras) {
            line("extra");
            text(x.Text);
            num((long long)x.Block);
            point(x.Scale);
            num((long long)x.Columns);
            num((long long)x.Rows);
            num(x.ColumnSpacing);
            num(x.RowSpacing);
            num((long long)x.HAlign);
            num((long long)x.VAlign);
            // No count precedes the loop sizes, so one loop more or less shifts the values after
            // it in this record.
            for (uint32_t s : x.LoopSizes)
                num((long long)s);
            num((long long)x.ImageDef);
            num(x.PixelsU);
            num(x.PixelsV);
            text(x.Pattern);
            num((long long)x.Style);
            for (const cad::CadHatchLines &h : x.PatternLines) {
                point(h.Origin);
                num(h.Angle);
                num(h.Spacing);
            }
            num(x.Oblique);
            num(x.CharAdvance);
        }
        line("box");
        box(c.Box);
    }

    void drawing(const cad::CadDrawing &d)
    {
        line("drawing");
        text(d.FileName);
        text(d.Version);
        num((long long)d.Units);
        num((long long)d.CurrentLayout);
        num((long long)d.MaxDrawnEntities);
        // Comes from a call rather than a stored field, so the drawing's own count is compared
        // along with the entities.
        num((long long)d.entityCount());
        for (const cad::CadLayer &l : d.Layers) {
            line("layer");
            text(l.Name);
            num((long long)l.Color);
            num((long long)l.TrueColor);
            num((long long)l.Visible);
            num((long long)l.Frozen);
            num((long long)l.Used);
            num((long long)l.LineType);
            num((long long)l.LineWeight);
        }
        for (const cad::CadLineType &t : d.LineTypes) {
            line("linetype");
            text(t.Name);
            text(t.Description);
            for (double v : t.Dashes)
                num(v);
        }
        for (const cad::CadStyle &s : d.Styles) {
            line("style");
            text(s.Name);
            text(s.Font);
        }
        for (const cad::CadBlock &b : d.Blocks) {
            line("block");
            text(b.Name);
            point(b.Base);
            num((long long)b.Flags);
            text(b.XRefPath);
            text(b.XRefLoadedPath);
            num((long long)b.XRefLoaded);
            container(b.Content);
        }
        for (const cad::CadLayout &l : d.Layouts) {
            line("layout");
            text(l.Name);
            num((long long)l.TabOrder);
            num((long long)l.IsModel);
            // Links the layout to its content by number; the entities are not repeated here.
            num((long long)l.Block);
            box(l.Extents);
            for (const cad::CadViewport &v : l.Viewports) {
                line("viewport");
                point(v.Center);
                num(v.Width);
                num(v.Height);
                point(v.ViewCenter);
                num(v.ViewHeight);
                num(v.Twist);
                num((long long)v.Id);
            }
        }
        for (const cad::CadImageDef &i : d.ImageDefs) {
            line("imagedef");
            text(i.FileName);
            num(i.PixelsU);
            num(i.PixelsV);
            text(i.Handle);
        }
        line("active viewport");
        // The viewport's values are written even when Present is false, so they count in a
        // comparison either way.
        num((long long)d.ActiveViewport.Present);
        point(d.ActiveViewport.Center);
        num(d.ActiveViewport.Height);
        num(d.ActiveViewport.AspectRatio);
        // Log messages are part of the dump: two loads with identical geometry but different
        // messages compare as different.
        for (const QString &s : d.LoadLog) {
            line("log");
            text(s);
        }
    }

    std::string m_text;
};

} // namespace cadtest
