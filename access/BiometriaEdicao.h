#pragma once
// The fingerprint values of the user being edited in the registry, which the enrolment
// screens read and set; stored with the user only when the registry saves the record.
#include <functional>
#include <string>

namespace acesso {

struct BiometriaEdicao {
  int dedo = 0;         // DigitalPersona finger 1 to 10, 0 for none
  std::string digital;  // DigitalPersona stored block, empty for none
  std::string idbio;    // iDBio template text, empty for none
  // Brings the registry's ImageSim (true) or ImageNao (false) to the front.
  std::function<void(bool)> mostraImagem;
};

}  // namespace acesso
