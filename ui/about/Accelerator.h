#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace about {

// The accelerator of a caption: the character after its last single "&" ("&&" shows one "&").
std::optional<QChar> AcceleratorOf(const QString& caption);

// The caption as it reads on screen: single "&" marks dropped, "&&" shown as one "&".
QString WithoutAcceleratorMarks(const QString& caption);

}  // namespace about
