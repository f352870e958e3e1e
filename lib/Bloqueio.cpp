/*
 * Takes, reads and releases edit locks held in the `Edit` column of the record's own table, with
 * the holder's signature in `tbloqueio`. The public routines turn a document kind or a table name
 * into an `Alvo`, on which `le`, `toma`, `libera` and `desbloqueia` work; the three that write run
 * through `naTransacao`, so the record and its owner row change together. The signature is kept
 * once per process by `estacao()` and serves both to release only one's own locks and to recognise
 * a lock whose process has died. The `Documento` and `Registro` routines turn exceptions into
 * message boxes, while the plain ones let them through.
 */
#include "lib/Bloqueio.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "fiscal/util/Criptografia.h"
#include "lib/system_helpers.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"

namespace lib {
namespace {

// Several kinds may lead to one table, as "Filial" and "tfilial" do. Their locks still exclude
// each other, because both the `Edit` column and the owner row go by table, not by kind.
struct Especie {
  const char* tipo;
  const char* tabela;
  bool porNumero;  // key column `Numero` instead of `Controle`
};

// The document kinds and their tables.
constexpr Especie kEspecies[] = {
    {"Orc", "torc", true},
    {"Venda", "tvenda", true},
    {"Compra", "tcompras", false},
    {"TipoPagamento", "ttipopagamento", false},
    {"Prod", "tproduto", false},
    {"NaturezaOperacao", "tnaturezaoperacao", false},
    {"Complementar", "tcompl", false},
    {"Balc", "tbalc", false},
    {"Cli", "tcli", false},
    {"Emp", "tempresa", false},
    {"CartaoR", "tcartaor", false},
    {"MedidaModelo", "tmedidamodelo", false},
    {"RegraCompraProduto", "tprodutoregcom", false},
    {"Forn", "tforn", false},
    {"Transp", "ttransp", false},
    {"Vend", "tvend", false},
    {"Mec", "tmec", false},
    {"Comp", "tcomp", false},
    {"FaixaControle", "tfaixacontrole", false},
    {"MalaEmailEnviado", "tmalaemailenviado", false},
    {"MalaSMSEnviado", "tmalasmsenviado", false},
    {"Configuracao", "tconfiguracao", false},
    {"ConvenioBancario", "tconveniobancario", false},
    {"Ped", "tped", false},
    {"ContaR", "tcontasr", false},
    {"ContaP", "tcontasp", false},
    {"Filial", "tfilial", false},
    {"tfilial", "tfilial", false},
    {"Cotacao", "tcotacao", false},
    {"tcotacao", "tcotacao", false},
    {"tpapel", "tpapel", false},
    {"tusuario", "tusuario", false},
    {"RegraSucataProduto", "tprodutosuccar", false},
    {"Func", "tfunc", false},
    {"Ponto", "tpontomarcacao", false},
    {"PontoFechamentoJornada", "tpontofechamentojornada", false},
    {"PontoEspelho", "tpontoespelho", false},
    {"CreditoR", "tcreditor", false},
    {"tcontasprecorrente", "tcontasprecorrente", false},
    {"GarantiaR", "tgarantiar", false},
    {"Inversao", "tinversao", false},
    {"InversaoEspecial", "tinv", false},
    {"ValeR", "tvale", false},
    {"Caixa", "tcaixa", false},
    {"CaixaConta", "tcaixaconta", false},
    {"NFS-e", "tnfse", false},
    {"Prospecto", "tprospecto", false},
    {"Contrato", "tcontrato", false},
    {"tcontrato", "tcontrato", false},
};

// The pointer leads into the constant table above, so it stays valid; null means an unknown kind.
const Especie* especie(const std::string& tipo) {
  for (const auto& e : kEspecies)
    if (tipo == e.tipo) return &e;
  return nullptr;
}

// One record: its table as the schema names it, its key column and the bound key.
struct Alvo {
  std::string tabela;
  std::string coluna;
  // Bound as a number for `Controle` and as text for any other column.
  db::Param chave;
  // The form stored in `tbloqueio.Chave`. It must be the same for every spelling of a key, or one
  // record could have two owner rows.
  std::string chaveTexto;
};

// Checks the table and both columns against the schema before any of these names is put into an
// SQL text.
Alvo alvo(const std::string& tabela, const std::string& coluna, const std::string& chave) {
  schema::requireColumn(tabela, "Edit");
  schema::requireColumn(tabela, coluna);
  Alvo a{schema::find(tabela)->name, coluna, chave, chave};
  if (coluna == "Controle") {
    std::int64_t n = 0;
    auto [p, ec] = std::from_chars(chave.data(), chave.data() + chave.size(), n);
    // The whole text must be a number: "12a" stops at the "a", "" has no digits, and a value
    // beyond 64 bits sets `ec`. "007" passes and becomes 7, and its text is rewritten as "7" so
    // that both spellings find the same owner row.
    if (chave.empty() || ec != std::errc() || p != chave.data() + chave.size())
      throw db::Error("'" + chave + "' não é um valor inteiro válido.");
    a.chave = n;
    a.chaveTexto = std::to_string(n);
  }
  return a;
}

Alvo alvoDoTipo(const std::string& tipo, const std::string& chave) {
  const Especie* e = especie(tipo);
  if (!e) throw db::Error("Tipo de documento desconhecido: '" + tipo + "'.");
  return alvo(e->tabela, e->porNumero ? "Numero" : "Controle", chave);
}

// One set of parameters serves all the statements below; each uses the names it needs.
db::Params parametros(const Alvo& a) {
  db::Params p;
  p.set("pK", a.chave);
  p.set("pTabela", a.tabela);
  p.set("pChave", a.chaveTexto);
  p.set("pEstacao", EstacaoBloqueio());
  return p;
}

// Runs `f` in the caller's transaction, or in one of its own.
template <typename F>
auto naTransacao(db::Connection& c, F f) {
  // Inside the caller's transaction nothing is committed here, so a lock taken there becomes final
  // only with the caller's commit. Otherwise an exception from `f` leaves before the commit is
  // reached.
  if (c.inTransaction()) return f();
  db::Transaction t(c);
  auto r = f();
  t.commit();
  return r;
}

// The parts of a lock's signature "<workstation>/<pid>/<boot>".
struct Assinatura {
  std::string estacao, boot;
  pid_t pid = 0;
};
// "{AB}/4242/9f-1" gives the station "{AB}", pid 4242 and boot "9f-1". A signature that does not
// have this form answers nothing, and its lock is then never treated as abandoned.
std::optional<Assinatura> assinatura(const std::string& s) {
  const auto a = s.find('/');
  const auto b = a == std::string::npos ? a : s.find('/', a + 1);
  if (b == std::string::npos) return std::nullopt;
  Assinatura r{s.substr(0, a), s.substr(b + 1)};
  auto [p, ec] = std::from_chars(s.data() + a + 1, s.data() + b, r.pid);
  // The pid must be positive, because kill() takes zero and negative numbers as process groups.
  if (ec != std::errc() || p != s.data() + b || r.pid <= 0 || r.boot.empty()) return std::nullopt;
  return r;
}

// A lock taken by another copy of the program on this same workstation, since the machine
// last started, whose process is no longer running (killed mid-edit): nobody is altering
// the record, and no one but this workstation could tell. A lock from an earlier start is
// left alone: a machine cloned with the work folder shares its id, but not its start.
bool abandonada(const std::string& dono) {
  const auto eu = assinatura(EstacaoBloqueio());
  const auto ele = assinatura(dono);
  if (!eu || !ele || eu->estacao != ele->estacao || eu->boot != ele->boot || ele->pid == ::getpid()) return false;
  // Signal 0 delivers nothing and only tests for the process. ESRCH alone means it is gone; EPERM
  // would mean it runs under another user.
  return ::kill(ele->pid, 0) != 0 && errno == ESRCH;
}

// This machine's start: the kernel's id of the current boot.
std::string bootAtual() {
  // If the file cannot be read the id stays empty, the signature ends in "/", and `assinatura`
  // refuses it, so such locks are not taken for abandoned.
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

// With `paraTomar` the owner row stays locked until the transaction ends, so the owner cannot
// change between this test and the takeover. A lock without an owner row is not abandoned.
bool travaAbandonada(db::Connection& c, const db::Params& p, bool paraTomar) {
  const auto r = c.query(std::string("SELECT Estacao FROM tbloqueio WHERE Tabela = :pTabela AND Chave = :pChave") +
                             (paraTomar ? " FOR UPDATE" : ""),
                         p);
  return !r.empty() && abandonada(r[0]["Estacao"].asString());
}

std::optional<std::string> le(db::Connection& c, const Alvo& a) {
  const auto p = parametros(a);
  auto r = c.query("SELECT Edit FROM " + db::quoteIdentifier(a.tabela) + " WHERE " +
                       db::quoteIdentifier(a.coluna) + " = :pK LIMIT 1",
                   p);
  if (r.empty()) return std::nullopt;
  const std::string trava = r[0]["Edit"].asString();
  // An abandoned lock is only reported as free here; the column keeps its value until `toma` takes
  // it over or `desbloqueia` clears it.
  if (!trava.empty() && travaAbandonada(c, p, false)) return std::string();
  return trava;
}

bool toma(db::Connection& c, const Alvo& a, const std::string& valor) {
  return naTransacao(c, [&] {
    auto p = parametros(a);
    p.set("pValor", valor);
    const std::string atualiza = "UPDATE " + db::quoteIdentifier(a.tabela) + " SET Edit = :pValor WHERE " +
                                 db::quoteIdentifier(a.coluna) + " = :pK";
    // The test for a free row is part of the UPDATE itself. Of two stations racing for the record,
    // the second finds `Edit` already filled and changes no row.
    auto r = c.execute(atualiza + " AND (Edit IS NULL OR Edit = '')", p);
    // The row is held by the statement above, so the abandoned lock is taken over once.
    if (r.affectedRows == 0 && travaAbandonada(c, p, true)) r = c.execute(atualiza, p);
    // Zero covers both a record held by someone else and a key without a row; BloqueiaDocumento
    // reads the lock afterwards to tell them apart.
    if (r.affectedRows == 0) return false;
    // An owner row may already be there, such as that of a lock just taken over; the unique key
    // turns the insert into a change of owner.
    c.execute(
        "INSERT INTO tbloqueio (Tabela, Chave, Estacao) VALUES (:pTabela, :pChave, :pEstacao) "
        "ON DUPLICATE KEY UPDATE Estacao = :pEstacao",
        p);
    return true;
  });
}

bool libera(db::Connection& c, const Alvo& a) {
  return naTransacao(c, [&] {
    const auto p = parametros(a);
    // The join clears the lock only if the owner row carries this station's signature. It must run
    // before the DELETE, which removes the row it depends on.
    c.execute("UPDATE " + db::quoteIdentifier(a.tabela) +
                  " m JOIN tbloqueio b ON b.Tabela = :pTabela AND b.Chave = :pChave AND "
                  "b.Estacao = :pEstacao SET m.Edit = NULL WHERE m." +
                  db::quoteIdentifier(a.coluna) + " = :pK",
              p);
    return c.execute("DELETE FROM tbloqueio WHERE Tabela = :pTabela AND Chave = :pChave AND "
                     "Estacao = :pEstacao",
                     p)
               .affectedRows > 0;
  });
}

void desbloqueia(db::Connection& c, const Alvo& a) {
  // The `return true` is there for `naTransacao`, which stores the result of the lambda and could
  // not store a void.
  naTransacao(c, [&] {
    const auto p = parametros(a);
    c.execute("UPDATE " + db::quoteIdentifier(a.tabela) + " SET Edit = NULL WHERE " +
                  db::quoteIdentifier(a.coluna) + " = :pK",
              p);
    c.execute("DELETE FROM tbloqueio WHERE Tabela = :pTabela AND Chave = :pChave", p);
    return true;
  });
}

// Built on first use and then kept. If IdEstacao throws, the static stays uninitialised and the
// next call tries again.
std::string& estacao() {
  static std::string e = [] {
    std::string s = IdEstacao(os::workFolder()) + "/" + std::to_string(::getpid()) + "/" + bootAtual();
    // Cut to the width of `tbloqueio.Estacao`, so that the stored text still equals the one
    // compared in `libera`. The usual signature fits: 38 for the id, up to 7 for the pid, 36 for
    // the boot id and 2 slashes make 83.
    return s.substr(0, 100);
  }();
  return e;
}

void erroDocumento(const std::string& tipo, const std::string& texto) {
  const Especie* e = especie(tipo);
  ui::showMessage(std::string("Erro de excessão na tabela ") + (e ? e->tabela : tipo) +
                      ", não foi possivel " + texto + " deste registro.",
                  ui::Icon::Error);
}

}  // namespace

// The upsert in `toma` depends on the unique index over table and key; without it a second owner
// row would be added. Twenty characters hold any 64-bit `Controle`, the longest being
// "-9223372036854775808".
std::vector<schema::Table> TabelasBloqueio() {
  return {schema::table("tbloqueio",
                        {schema::controle(),
                         {"Tabela", "varchar(64)", true},
                         {"Chave", "varchar(20)", true},
                         {"Estacao", "varchar(100)", true}},
                        {{"TabelaChave", {"Tabela", "Chave"}, true}})};
}

std::string IdEstacao(const std::filesystem::path& pastaTrabalho) {
  const auto arquivo = pastaTrabalho / "estacao.id";
  // A GUID in braces has 38 characters: 32 digits, 4 hyphens and 2 braces. Other content counts as
  // no id at all.
  const auto le = [&]() -> std::string {
    std::ifstream in(arquivo);
    std::string id;
    std::getline(in, id);
    return id.size() == 38 && id.front() == '{' && id.back() == '}' ? id : std::string();
  };
  if (std::string id = le(); !id.empty()) return id;
  // An error here is not looked at, since the open below then fails and the function ends in its
  // exception.
  std::error_code ec;
  std::filesystem::create_directories(pastaTrabalho, ec);
  const std::string novo = fiscal::RetornaGUID();
  if (novo.empty()) throw std::runtime_error("Não foi possível gerar a identificação da estação.");
  // Made once: a copy that loses the race reads the winner's.
  const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    const std::string linha = novo + "\n";
    const bool ok = ::write(fd, linha.data(), linha.size()) == static_cast<ssize_t>(linha.size());
    ::close(fd);
    if (ok) return novo;
  }
  // An existing file with other content is not overwritten either: O_EXCL refuses it, this second
  // read answers empty and the exception follows.
  if (std::string id = le(); !id.empty()) return id;
  throw std::runtime_error("Não foi possível gravar a identificação da estação em " + arquivo.string() + ".");
}

const std::string& EstacaoBloqueio() { return estacao(); }

// Locks taken under the previous name no longer match in `libera`, so the name has to be set
// before the first lock is taken.
void DefineEstacaoBloqueio(const std::string& e) { estacao() = e.substr(0, 100); }

std::optional<std::string> LeBloqueio(db::Connection& c, const std::string& tipo,
                                      const std::string& chave) {
  return le(c, alvoDoTipo(tipo, chave));
}

bool TomaBloqueio(db::Connection& c, const std::string& tipo, const std::string& chave,
                  const std::string& valor) {
  return toma(c, alvoDoTipo(tipo, chave), valor);
}

bool LiberaBloqueio(db::Connection& c, const std::string& tipo, const std::string& chave) {
  return libera(c, alvoDoTipo(tipo, chave));
}

void Desbloqueia(db::Connection& c, const std::string& tipo, const std::string& chave) {
  desbloqueia(c, alvoDoTipo(tipo, chave));
}

std::string ConsultaBloqueioDocumento(db::Connection& c, const std::string& tipo,
                                      const std::string& chave) {
  // Tested first because `alvoDoTipo` throws for an unknown kind, which would bring up the error
  // box.
  if (!especie(tipo)) return {};
  try {
    return LeBloqueio(c, tipo, chave).value_or("");
  } catch (const std::exception&) {
    erroDocumento(tipo, "consultar o campo Edit");
    return {};
  }
}

bool EfetuaBloqueioDocumento(db::Connection& c, const std::string& tipo,
                             const std::string& valor, const std::string& chave) {
  if (!especie(tipo)) return false;
  // "T" with "Venda" is turned down before any statement runs, and so is "S", which goes through
  // EfetuaBloqueioRegistro.
  const bool conversao = valor == "T" && (tipo == "Orc" || tipo == "Ped");
  if (valor != "N" && valor != "A" && valor != "E" && !conversao) return false;
  try {
    // "N" is a command and not a stored value: releasing sets `Edit` to NULL.
    if (valor == "N") return LiberaBloqueio(c, tipo, chave);
    return TomaBloqueio(c, tipo, chave, valor);
  } catch (const std::exception&) {
    erroDocumento(tipo, "inserir " + valor + " no campo Edit");
    return false;
  }
}

std::string ConsultaBloqueioRegistro(db::Connection& c, const std::string& tabela,
                                     const std::string& numero) {
  try {
    // `Numero` is bound as text, so unlike `Controle` it is not checked for being a whole number.
    return le(c, alvo(tabela, "Numero", numero)).value_or("");
  } catch (const std::exception& e) {
    ui::showError("ConsultaBloqueioRegistro", e.what());
    return {};
  }
}

bool EfetuaBloqueioRegistro(db::Connection& c, const std::string& tabela,
                            const std::string& numero, const std::string& valor) {
  try {
    // Leads to the same record and owner row as the kind does: "S" on table "tvenda", number 12,
    // and "A" on kind "Venda", key "12", exclude each other.
    const Alvo a = alvo(tabela, "Numero", numero);
    if (valor == "N") return libera(c, a);
    // "N" also has one letter and so must be handled before this. The test keeps an empty value
    // from reaching `toma`, where a written '' would read as a free record.
    if (valor.size() != 1) return false;
    return toma(c, a, valor);
  } catch (const std::exception& e) {
    ui::showError("EfetuaBloqueioRegistro", e.what());
    return false;
  }
}

// "T" on any kind but "Orc" and "Ped", like every value not named here, falls through to the
// general text.
std::string TextoRecusaBloqueio(const std::string& tipo, const std::string& valor) {
  if (valor == "E") return "Este registro esta sendo excluido por outro usuario.";
  if (valor == "T" && tipo == "Orc")
    return "Este orcamento esta sendo transformando em venda por outro usuario.";
  if (valor == "T" && tipo == "Ped")
    return "Este pedido esta sendo transformando em compra por outro usuario.";
  if (valor == "S") return "Esta sendo emitida uma NFS-e por outro usuario.";
  return "Este registro esta sendo alterado por outro usuario.";
}

bool BloqueiaDocumento(db::Connection& c, const std::string& tipo, const std::string& chave,
                       const std::string& valor) {
  if (EfetuaBloqueioDocumento(c, tipo, valor, chave)) return true;
  // A release that found no lock of its own, or an unknown kind, is no refusal by another user and
  // gets no warning.
  if (valor == "N" || !especie(tipo)) return false;
  try {
    // Read after the failed take, in a separate statement: if the other user has released the
    // record by then, no warning appears and the answer is still false.
    const auto atual = LeBloqueio(c, tipo, chave);
    if (atual && !atual->empty())
      ui::showMessage(TextoRecusaBloqueio(tipo, *atual), ui::Icon::Exclamation);
  } catch (const std::exception&) {
    // The failure of the take was already reported.
  }
  return false;
}

}  // namespace lib
