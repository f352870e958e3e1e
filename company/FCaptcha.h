#pragma once
// The box in which the user reads a register's captcha image and types its text.
#include <optional>
#include <string>

namespace empresa {

// Shows the image (PNG or JPEG bytes) with "Digite o Captcha"; nothing when cancelled.
std::optional<std::string> PedeCaptcha(const std::string& imagem);

}  // namespace empresa
