/*
 * Carries branch records between the rows of tfilial, the Filial struct and the workstation's ini
 * files. Rows come in through deLinha, which opens the password, and go out through GravaFilial,
 * which seals it, so the code in between handles clear text. GravaFilial does no checking of its
 * own: ValidaFilial has to be run before it, with the row as it stood before the change. The
 * functions keep no branch data between calls and work on the caller's connection, except
 * TestaConexao, which opens one to the branch itself.
 */
#include "company/Filiais.h"

#include <cctype>

#include "lib/ConfigIni.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/ini/ini.h"
#include "platform/secrets/secrets.h"

namespace filiais {
namespace {

// Shared by the queries whose rows go to deLinha, which looks columns up by name; a field read
// there has to be listed here too.
const char* kColunas = "Controle, Nome, CpfCnpj, Host, BancoDados, Usuario, Senha, Ativo, Porta, HostEsp";

// Any Ativo other than "N" reads as active, in step with GravaFilial, which stores NULL for active
// and "N" for inactive. AbreSenha may throw, so a single password that cannot be opened ends the
// reading of a whole list.
Filial deLinha(const db::Row& r) {
  Filial f;
  f.controle = r["Controle"].asInt();
  f.nome = r["Nome"].asString();
  f.cpfCnpj = r["CpfCnpj"].asString();
  f.host = r["Host"].asString();
  f.bancoDados = r["BancoDados"].asString();
  f.usuario = r["Usuario"].asString();
  f.senha = AbreSenha(r["Senha"].asString());
  f.ativo = r["Ativo"].asString() != "N";
  f.porta = static_cast<int>(r["Porta"].asInt(3306));
  f.hostEsp = r["HostEsp"].asString();
  return f;
}

// Blank text is stored as NULL. For CpfCnpj this matters: comparing NULL with <> is not true in
// SQL, which keeps branches without a number out of OutrasFiliaisAtivas.
db::Param textoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }

// The column name is joined into the SQL text, so pass only fixed names, as the callers here do;
// the value is bound.
bool existe(db::Connection& c, const std::string& coluna, const std::string& valor) {
  return !c.query("SELECT Controle FROM tfilial WHERE " + coluna + " = :pV LIMIT 1", {{"pV", valor}}).empty();
}

// Leaves out controle, cpfCnpj and hostEsp; ReconstroiVorlenIni passes the key and hostEsp
// separately.
app::FilialIni paraIni(const Filial& f) {
  app::FilialIni i;
  i.nome = f.nome;
  i.host = f.host;
  i.porta = std::to_string(f.porta);
  i.bancoDados = f.bancoDados;
  i.login = f.usuario;
  i.senha = f.senha;
  return i;
}

}  // namespace

std::string AbreSenha(const std::string& armazenada) {
  if (!secrets::isSealed(armazenada)) return armazenada;
  auto r = secrets::openDetailed(armazenada);
  if (r.plain) return *r.plain;
  // Sealed text that does not open throws, so it is not mistaken for a password and sent to a
  // server.
  throw secrets::MissingKey();
}

// ExcluiFilial empties these tables by their Filial column, so a new branch queue must be added
// here and must have that column. The list is built once, and the returned reference stays valid.
const std::vector<std::string>& FilasFilial() {
  static const std::vector<std::string> filas = {
      "tfilialproduto",      "tfilialgrupo",         "tfilialmarca",         "tfilialmedida",
      "tfilialmedidamodelo", "tfilialcaixaconta",    "tfilialtipopagamento", "tfilialnaturezaoperacao",
      "tfilialregracompraproduto"};
  return filas;
}

std::vector<Filial> LeFiliais(db::Connection& c) {
  std::vector<Filial> out;
  for (const auto& r : c.query(std::string("SELECT ") + kColunas + " FROM tfilial ORDER BY Controle"))
    out.push_back(deLinha(r));
  return out;
}

std::optional<Filial> LeFilial(db::Connection& c, std::int64_t controle) {
  auto r = c.query(std::string("SELECT ") + kColunas + " FROM tfilial WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return deLinha(r[0]);
}

std::vector<Filial> OutrasFiliaisAtivas(db::Connection& c, const std::string& cnpjEmpresa) {
  std::vector<Filial> out;
  // Without a valid number the <> below could not single out the company's own row, which would
  // then come back as another branch.
  if (!lib::ValidaCNPJ(cnpjEmpresa) && !lib::ValidaCPF(cnpjEmpresa)) return out;
  for (const auto& r : c.query(std::string("SELECT ") + kColunas +
                                   " FROM tfilial WHERE CpfCnpj <> :pCpfCnpj AND Ativo IS NULL ORDER BY Controle",
                               {{"pCpfCnpj", lib::RemoveMascara(cnpjEmpresa)}}))
    out.push_back(deLinha(r));
  return out;
}

db::ConnectParams ParametrosConexao(const Filial& f, unsigned segundos) {
  db::ConnectParams p;
  p.host = f.host;
  p.port = static_cast<unsigned>(f.porta);
  p.database = f.bancoDados;
  p.user = f.usuario;
  p.password = f.senha;
  // The limit applies to each phase separately, so connecting and then running a statement may
  // together take longer than `segundos`.
  p.connectTimeoutSeconds = segundos;
  p.readTimeoutSeconds = segundos;
  p.writeTimeoutSeconds = segundos;
  return p;
}

EmpresaFilial TestaConexao(const Filial& f) {
  db::Connection c;
  c.connect(ParametrosConexao(f));
  EmpresaFilial e;
  // A branch database created before its company record was filled in answers without one.
  if (c.query("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'tempresa'")
          .empty())
    return e;
  // With several company records, the one with the lowest Controle answers. An empty table gives
  // the same empty result as a missing one, while a failed connection throws.
  auto r = c.query("SELECT Empresa, CNPJ, NFCeWork FROM tempresa ORDER BY Controle LIMIT 1");
  if (!r.empty()) {
    e.empresa = r[0]["Empresa"].asString();
    e.cnpj = r[0]["CNPJ"].asString();
    e.codigoInstalacao = r[0]["NFCeWork"].asString();
  }
  return e;
}

// The length picks the check: 11 digits are tested as a CPF, 14 as a CNPJ, and any other length is
// refused, except that an empty number passes because the field is optional.
std::optional<Recusa> ValidaCpfCnpjFilial(db::Connection& c, const std::string& digitos,
                                          const std::optional<Filial>& atual) {
  if (digitos.size() == 11 && !lib::ValidaCPF(digitos)) return Recusa{"CPF inválido, tente novamente.", "EditCpfCnpj"};
  if (digitos.size() == 14 && !lib::ValidaCNPJ(digitos))
    return Recusa{"CNPJ inválido, tente novamente.", "EditCpfCnpj"};
  if (!digitos.empty() && digitos.size() != 11 && digitos.size() != 14)
    return Recusa{"CPF ou CNPJ inválido, tente novamente.", "EditCpfCnpj"};
  // An altered row that keeps its number skips the search, which would otherwise find that same
  // row and call it a duplicate.
  if (!digitos.empty() && (!atual || digitos != atual->cpfCnpj) && existe(c, "CpfCnpj", digitos))
    return Recusa{"Já existe uma Filial cadastrada com este CPF ou CNPJ.", "EditCpfCnpj"};
  return std::nullopt;
}

std::optional<Recusa> ValidaFilial(db::Connection& c, const Filial& f, const std::string& controleDigitado,
                                   const std::optional<Filial>& atual, const std::string& portaDigitada) {
  if (f.nome.empty()) return Recusa{"O Nome tem que ser preenchido.", "EditNome"};
  // The key is looked up only when inserting; an altered row already holds its own.
  if (!atual && !controleDigitado.empty() && existe(c, "Controle", controleDigitado))
    return Recusa{"Já existe uma Filial cadastrada com este Controle, digite outro controle ou deixe em branco para "
                  "que o Sistema defina um para você.",
                  "EditControle"};
  if (auto r = ValidaCpfCnpjFilial(c, f.cpfCnpj, atual)) return r;
  // Lengths in characters, as the screen counts them.
  const auto tamanho = [](const std::string& s) {
    std::size_t n = 0;
    // Counts the UTF-8 bytes that begin a character, skipping continuation bytes (binary
    // 10xxxxxx). "São" is 4 bytes but counts as 3, just enough for a name.
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
  };
  if (tamanho(f.host) < 4) return Recusa{"Host inválido, tente novamente.", "EditHost"};
  if (tamanho(f.nome) < 3 || tamanho(f.nome) > 80)
    return Recusa{"Nome ou Razão Social deve conter entre 3 e 80 digitos.", "EditNome"};
  if ((!atual || f.nome != atual->nome) && existe(c, "Nome", f.nome))
    return Recusa{"Já existe uma Filial cadastrado exatamente com este Nome ou Razão Social.", "EditNome"};
  if (tamanho(f.bancoDados) < 4) return Recusa{"Banco de Dados inválido, tente novamente.", "EditBancoDados"};
  // Measures the typed text, not f.porta: "3306" passes and "443" is refused.
  if (portaDigitada.size() < 4) return Recusa{"porta inválida, tente novamente.", "EditPorta"};
  if (tamanho(f.usuario) < 4) return Recusa{"Usuario inválido, tente novamente.", "EditUsuario"};
  if (tamanho(f.senha) < 4) return Recusa{"Senha inválido, tente novamente.", "EditSenha"};
  return std::nullopt;
}

std::int64_t GravaFilial(db::Connection& c, const Filial& f, bool inserindo) {
  db::Params p{{"pNome", textoOuNulo(f.nome)},
               {"pCpfCnpj", textoOuNulo(f.cpfCnpj)},
               {"pHost", textoOuNulo(f.host)},
               {"pHostEsp", textoOuNulo(f.hostEsp)},
               {"pBancoDados", textoOuNulo(f.bancoDados)},
               {"pPorta", static_cast<std::int64_t>(f.porta)},
               {"pUsuario", textoOuNulo(f.usuario)},
               {"pSenha", f.senha.empty() ? db::Param(nullptr) : db::Param(secrets::seal(f.senha))},
               {"pAtivo", f.ativo ? db::Param(nullptr) : db::Param(std::string("N"))}};
  if (inserindo) {
    // A NULL key lets the server number the row, and lastInsertId then supplies the answer; a key
    // chosen by the user is returned as given.
    p.set("pControle", f.controle > 0 ? db::Param(f.controle) : db::Param(nullptr));
    auto r = c.execute(
        "INSERT INTO tfilial (Controle, Nome, CpfCnpj, Host, HostEsp, BancoDados, Porta, Usuario, Senha, Ativo) "
        "VALUES (:pControle, :pNome, :pCpfCnpj, :pHost, :pHostEsp, :pBancoDados, :pPorta, :pUsuario, :pSenha, :pAtivo)",
        p);
    return f.controle > 0 ? f.controle : static_cast<std::int64_t>(r.lastInsertId);
  }
  p.set("pC", f.controle);
  c.execute("UPDATE tfilial SET Nome = :pNome, CpfCnpj = :pCpfCnpj, Host = :pHost, HostEsp = :pHostEsp, "
            "BancoDados = :pBancoDados, Porta = :pPorta, Usuario = :pUsuario, Senha = :pSenha, Ativo = :pAtivo "
            "WHERE Controle = :pC",
            p);
  return f.controle;
}

void ExcluiFilial(db::Connection& c, std::int64_t controle) {
  // The commit comes only after the last delete, so the queue rows and the branch row go together.
  db::Transaction t(c);
  for (const auto& fila : FilasFilial())
    c.execute("DELETE FROM " + db::quoteIdentifier(fila) + " WHERE Filial = :pC", {{"pC", controle}});
  c.execute("DELETE FROM tfilial WHERE Controle = :pC", {{"pC", controle}});
  t.commit();
}

// Has no WHERE, so the shop's own row is switched off too. OutrasFiliaisAtivas then finds nothing
// until a branch is saved as active again.
void DesabilitaTodas(db::Connection& c) { c.execute("UPDATE tfilial SET Ativo = 'N'"); }

void ReconstroiVorlenIni(const std::filesystem::path& vorlenIni, const std::vector<Filial>& lista) {
  ini::IniFile f(vorlenIni);
  for (const auto& s : f.sections()) {
    // Section names are compared in lower case and with the trailing space: "FILIAL 3" is removed,
    // while "Filiais" stays. Removal comes before the writing below, so it cannot take out the new
    // sections.
    std::string baixo = s;
    for (auto& ch : baixo) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (baixo.rfind("filial ", 0) == 0) f.eraseSection(s);
  }
  for (const auto& fil : lista) {
    const int n = static_cast<int>(fil.controle);
    app::GravaFilial(f, n, paraIni(fil));
    app::GravaHostEspCodificado(f, n, fil.hostEsp);
  }
  f.save();  // written to a temporary file and renamed over the old one
}

// Passes on only what paraIni copies: the name, the connection data and the opened password.
void GravaVortemp(const std::filesystem::path& pasta, const Filial& f) { app::GravaVortemp(pasta, paraIni(f)); }

}  // namespace filiais
