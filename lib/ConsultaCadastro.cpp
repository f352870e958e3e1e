#include "lib/ConsultaCadastro.h"

#include <atomic>

namespace lib {
namespace {
std::atomic<ConsultaCadastro*> servico{nullptr};
}

ConsultaCadastro* ServicoConsultaCadastro() { return servico.load(); }
ConsultaCadastro* DefineServicoConsultaCadastro(ConsultaCadastro* s) { return servico.exchange(s); }

}  // namespace lib
