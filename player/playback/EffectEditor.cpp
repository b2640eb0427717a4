/*
 * Builds a fixed-size window with one control for each parameter the effect describes, and sends
 * each change back through setParameter. Values are read once, at construction, so a change made
 * elsewhere does not move the controls. The shared pointer keeps the effect alive as long as the
 * window.
 */
#include "player/playback/EffectEditor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSlider>

#include "platform/audio/LadspaEffect.h"

namespace kvl {

namespace {
constexpr int kSteps = 1000;  // slider resolution of a continuous parameter
}

EffectEditor::EffectEditor(std::shared_ptr<audio::LadspaEffect> effect, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      effect_(std::move(effect)) {
    setObjectName(QStringLiteral("VST") + QString::number(effect_->uniqueId()));
    setWindowTitle(effect_->name());
    auto* form = new QFormLayout(this);
    const std::vector<audio::EffectParameter> params = effect_->parameters();
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
        const audio::EffectParameter& p = params[static_cast<size_t>(i)];
        if (p.toggled) {
            auto* box = new QCheckBox(this);
            box->setChecked(p.value > 0);
            // Connected after the initial state is set, here and for the sliders, so that opening
            // the editor writes nothing back to the effect.
            connect(box, &QCheckBox::toggled, this,
                    [this, i](bool on) { effect_->setParameter(i, on ? 1.0f : 0.0f); });
            form->addRow(p.name, box);
            continue;
        }
        auto* slider = new QSlider(Qt::Horizontal, this);
        const float span = p.maximum - p.minimum;
        if (p.integer) {
            slider->setRange(static_cast<int>(p.minimum), static_cast<int>(p.maximum));
            slider->setValue(static_cast<int>(p.value));
        } else {
            slider->setRange(0, kSteps);
            // From -20 to 20, a value of 0 lies at 20 / 40 * 1000 = step 500. An empty range takes
            // step 0, which avoids dividing by zero.
            slider->setValue(span > 0 ? static_cast<int>((p.value - p.minimum) / span * kSteps)
                                      : 0);
        }
        const bool integer = p.integer;
        const float minimum = p.minimum;
        connect(slider, &QSlider::valueChanged, this, [this, i, integer, minimum, span](int v) {
            // The reverse mapping: step 500 gives -20 + 40 * 500 / 1000 = 0. As span is a float,
            // the division keeps its fraction.
            effect_->setParameter(i, integer ? static_cast<float>(v) : minimum + span * v / kSteps);
        });
        form->addRow(p.name, slider);
    }
    setFixedSize(sizeHint());
}

}  // namespace kvl
