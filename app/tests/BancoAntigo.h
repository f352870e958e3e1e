#pragma once
// A database as a very old installation left it, and the reference-data scripts its
// upgrade fetches, for the upgrade tests (on one server and on a cluster).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/AtualizaBD.h"
#include "platform/db/db.h"
#include "platform/testing/testing.h"

namespace app_teste {

// A database left by a very old template: no tseg row, tmanu without Versao, a legacy
// settings row.
inline void estadoMaisAntigo(db::Connection& c) {
  c.execute("CREATE TABLE tseg (Controle int)");
  c.execute("CREATE TABLE tmanu (Controle int)");
  c.execute("CREATE TABLE tconfigura (Controle int, TipoSistema varchar(10), "
            "SempreImprimirCupomSemPerguntarVB varchar(3), EndImpressoraCupom varchar(80), "
            "AtivaIntelArtificial char(3))");
  c.execute("INSERT INTO tconfigura VALUES (1, 'OFI', 'SIM', '\\\\\\\\SERVIDOR\\\\EPSON', 'SIM')");
}

// Serves the reference-data scripts of the chain from a folder, with their checksums.
struct ServidorScripts {
  testing_support::TempDir pasta;
  std::map<std::string, std::string> somas;
  std::vector<std::string> pedidos;
  ServidorScripts() {
    for (const char* nome : {"tbancos.sql", "marcamodeloveic.sql", "ano_modelo.sql", "tcepregiao.sql",
                             "cnv.sql", "fipe_completo_26092017.sql"}) {
      const std::string tabela = std::string(nome).substr(0, std::string(nome).find('.'));
      testing_support::writeFile(pasta / nome, "CREATE TABLE IF NOT EXISTS ref_" + tabela +
                                                   " (Codigo int);\nINSERT INTO ref_" + tabela +
                                                   " VALUES (1);\n");
      somas[nome] = app::Sha256Arquivo(pasta / nome);
    }
  }
  std::function<app::ScriptBaixado(const std::string&)> baixa() {
    return [this](const std::string& nome) {
      pedidos.push_back(nome);
      return app::ScriptBaixado{pasta / nome, somas.at(nome)};
    };
  }
};

}  // namespace app_teste
