/*
 * Builds one SQL script in memory from the declared tables and the settings catalogue, then writes
 * that same text under each business-type file name. The script creates the tables first, then
 * their triggers, and only then inserts rows, so the inserts run with the triggers already in
 * place. Text taken from the catalogue goes through LiteralSql, and a missing definition becomes
 * NULL.
 */
#include "app/ModeloBanco.h"

#include <fstream>

#include "app/AtualizaBD.h"
#include "app/CatalogoConfiguracao.h"
#include "app/ListaTabelas.h"
#include "platform/db/schema.h"

namespace app {

const std::vector<std::string>& ArquivosModelo() {
  static const std::vector<std::string> f = {
      "Backup_Vorlen_Estoque.sql",           "Backup_Vorlen_Auto_Center_Produto.sql",
      "Backup_Vorlen_Auto_Center.sql",       "Backup_Vorlen_Oficina_Motos.sql",
      "Backup_Vorlen_Som_Automotivo_Produto.sql", "Backup_Vorlen_Som_Automotivo.sql",
      "Backup_Vorlen_Dep_Mat_Construcao.sql", "Backup_Vorlen_Auto_Pecas_Motores.sql",
      "Backup_Vorlen_Auto_Pecas.sql"};
  return f;
}

// Works byte by byte: bytes of multi-byte UTF-8 letters match no case and pass unchanged. For
// example, a'b becomes 'a\'b', with the outer quotes included.
std::string LiteralSql(const std::string& s) {
  std::string out = "'";
  for (char ch : s) {
    switch (ch) {
      case '\'': out += "\\'"; break;
      case '\\': out += "\\\\"; break;
      case '\0': out += "\\0"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\x1a': out += "\\Z"; break;
      default: out += ch;
    }
  }
  return out + "'";
}

namespace {
std::string valor(const std::optional<std::string>& v) { return v ? LiteralSql(*v) : "NULL"; }
}  // namespace

std::string ScriptModelo() {
  // The table loops below read schema::tables(), so registration has to come first.
  RegistraTabelas();
  std::string s = "-- Vorlen template database, schema " + std::string(kVersaoAtual) + "\n";
  s += "SET NAMES utf8mb4;\n";
  for (const auto& t : schema::tables()) s += schema::createStatement(t) + ";\n";
  // Trigger bodies hold semicolons: the command line client reads them between
  // DELIMITER lines.
  s += "DELIMITER ;;\n";
  for (const auto& t : schema::tables())
    for (const auto& g : t.triggers) s += schema::triggerStatement(t, g) + ";;\n";
  s += "DELIMITER ;\n";
  s += "INSERT INTO tseg (Controle) VALUES (1);\n";
  s += "INSERT INTO tmanu (Controle, Versao) VALUES (1, " + LiteralSql(kVersaoAtual) + ");\n";
  s += "INSERT INTO tconf (IBPTax) VALUES (NULL);\n";
  // An active setting is stored with Ativo NULL and an inactive one with 'N'. CURDATE() is
  // evaluated when the script is run, not when it is written.
  for (const auto& k : CatalogoConfiguracao(nullptr, true))
    s += "INSERT INTO tconfiguracao (Modulo, Descricao, Configuracao, Definicao, Data, Ativo) VALUES (" +
         LiteralSql(k.modulo) + ", " + LiteralSql(k.descricao) + ", " + LiteralSql(k.chave) + ", " +
         valor(k.definicao) + ", CURDATE(), " + (k.ativo ? "NULL" : "'N'") + ");\n";
  return s;
}

std::vector<std::filesystem::path> GravaModelos(const std::filesystem::path& pasta) {
  std::filesystem::create_directories(pasta);
  const std::string texto = ScriptModelo();
  std::vector<std::filesystem::path> out;
  for (const auto& nome : ArquivosModelo()) {
    const auto arquivo = pasta / nome;
    std::ofstream o(arquivo, std::ios::binary | std::ios::trunc);
    o << texto;
    // A failed open is caught here too, as writing to an unopened stream leaves it failed. Files
    // written earlier in the loop stay on disk.
    if (!o) throw std::runtime_error("Não foi possivel gravar " + arquivo.string());
    out.push_back(arquivo);
  }
  return out;
}

}  // namespace app
