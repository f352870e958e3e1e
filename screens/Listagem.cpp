/*
 * Holds the replaceable print and export actions: each accessor returns a reference to its own
 * static function, so assigning through it changes what later calls through it run.
 */
#include "screens/Listagem.h"

#include "platform/ui/messages.h"

namespace acesso {

std::function<void(const Listagem&)>& ImprimeListagem() {
  static std::function<void(const Listagem&)> f = [](const Listagem&) {
    ui::showMessage("Impressão de relatórios indisponível nesta versão.", ui::Icon::Error);
  };
  return f;
}

std::function<void(const Listagem&)>& ExportaListagem() {
  static std::function<void(const Listagem&)> f = [](const Listagem&) {
    ui::showMessage("Exportação para planilha indisponível nesta versão.", ui::Icon::Error);
  };
  return f;
}

}  // namespace acesso
