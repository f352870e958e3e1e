/*
 * Turns two on/off settings into one query over the bank agreements, then tests each selected
 * folder and shows a box for every one that is not empty.
 */
#include "lib/ArquivosBancarios.h"

#include <algorithm>

#include "lib/system_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"

namespace lib {

void VerificaArquivoRemessaRetornoParado(db::Connection& c, const std::string& remessa,
                                         const std::string& retorno) {
  const bool r = remessa == "SIM";
  const bool t = retorno == "SIM";
  // With both checks off the database is not touched.
  if (!r && !t) return;
  try {
    if (!schema::tableExists(c, "tconveniobancario")) return;
    // A NULL Ativo means active; any value stored there leaves the agreement out.
    std::string filtro = "Ativo IS NULL";
    if (r) filtro += " AND CaminhoRemessa IS NOT NULL AND CaminhoRemessa <> ''";
    if (t) filtro += " AND CaminhoRetorno IS NOT NULL AND CaminhoRetorno <> ''";
    const auto convenios =
        c.query("SELECT CaminhoRemessa, CaminhoRetorno FROM tconveniobancario WHERE " + filtro);
    auto avisa = [](const std::string& tipo, const std::string& pasta) {
      // Folders stored from Windows keep their backslashes; they name the same place here.
      std::string local = pasta;
      // Only the copy used for the test is changed: "C:\banco\rem" is looked up as "C:/banco/rem",
      // while the box shows the path as stored.
      std::replace(local.begin(), local.end(), '\\', '/');
      if (!VerificaDiretorioVazio(local))
        ui::showMessage("Atenção existe arquivo de " + tipo + " parado na pasta " + pasta, ui::Icon::Exclamation);
    };
    for (const auto& conv : convenios) {
      if (r) avisa("remessa", conv["CaminhoRemessa"].asString());
      if (t) avisa("retorno", conv["CaminhoRetorno"].asString());
    }
  } catch (const std::exception& e) {
    ui::showError("verificar se existe arquivo de remessa/retorno parado", e.what());
  }
}

}  // namespace lib
