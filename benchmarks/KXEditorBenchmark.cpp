#include <memory>

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/KXEditor.h"
#include "engine/KXProcessor.h"

// The window's painting into an off-screen image with the software renderer, on this thread:
// milliseconds per frame.
namespace
{
struct OpenWindow
{
    explicit OpenWindow (int width, int height)
    {
        processor.prepareToPlay (48000.0, 512);
        processor.playhead.setSyncToHost (false, false);
        processor.playhead.setPlaying (true, false);
        editor = std::make_unique<KXEditor> (processor);

        // As the host sizes it, whatever the monitor of this machine allows.
        editor->setSize (width, height);
    }

    ~OpenWindow()
    {
        editor.reset();
        processor.releaseResources();
    }

    KXProcessor processor;
    std::unique_ptr<KXEditor> editor;
};

// Every frame paints the whole window; with warmCache the backdrop comes from its cached image,
// as on every repaint after the first, otherwise it is drawn again, as after a resize.
void fullPaint (benchmark::State& state, int width, int height, bool warmCache)
{
    OpenWindow window (width, height);
    auto& editor = *window.editor;
    juce::Image frame (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        if (!warmCache)
            editor.backgroundComponent->repaint();

        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (frame.getPixelAt (1, 1));
    }
}

// One tick of the play line while the transport plays: the sequencer panel's area, which the
// step sliders repaint as the position moves, painted with everything that shows through it.
void playLineTick (benchmark::State& state)
{
    OpenWindow window (1067, 800);
    auto& editor = *window.editor;
    const auto area = editor.sequencerPanel->getBounds();
    juce::Image frame (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (frame.getPixelAt (area.getX(), area.getY()));
    }
}
} // namespace

BENCHMARK_CAPTURE (fullPaint, at1067x800, 1067, 800, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullPaint, at1600x1200, 1600, 1200, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullPaint, at1067x800AfterResize, 1067, 800, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullPaint, at1600x1200AfterResize, 1600, 1200, false)->Unit (benchmark::kMillisecond);
BENCHMARK (playLineTick)->Unit (benchmark::kMillisecond);
