#pragma once
// The property page of a pipeline element, generated from its properties: one editor per
// property (a check box, a choice list, a number or a text), read-only ones disabled.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/video/VideoPipeline.h"

class QDialog;
class QWidget;

namespace kvl {

using PropertySetter = std::function<bool(const QString& property, const QVariant& value)>;

// Builds the dialog; on OK each changed writable property goes to the setter. Null when there is
// no property to show.
QDialog* makePropertyDialog(QWidget* parent, const QString& caption,
                            const QList<ElementProperty>& properties, PropertySetter setter);

}  // namespace kvl
