#pragma once
// The editor window of an effect plug-in: one control per input parameter (a check box for an
// on/off parameter, a slider for a range), generated from what the plug-in describes.
#include <QWidget>
#include <memory>

namespace kvl::audio {
class LadspaEffect;
}

namespace kvl {

class EffectEditor : public QWidget {
    Q_OBJECT
public:
    EffectEditor(std::shared_ptr<audio::LadspaEffect> effect, QWidget* owner);

private:
    std::shared_ptr<audio::LadspaEffect> effect_;
};

}  // namespace kvl
