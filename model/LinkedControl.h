#pragma once
#include <QSize>
#include <functional>

// What the draw list asks of the control it draws on: its client size and a repaint. A window
// hands in a link to its widget; without one the size is empty and nothing is repainted.
struct TZavLinkedControl
{
    std::function<QSize()> ClientSize;
    std::function<void()> Invalidate;

    explicit operator bool() const { return bool(ClientSize); }
    int width() const { return ClientSize ? ClientSize().width() : 0; }
    int height() const { return ClientSize ? ClientSize().height() : 0; }
    void invalidate() const
    {
        if (Invalidate)
            Invalidate();
    }
};
