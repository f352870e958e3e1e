/*
 * Reads a customer's vehicles into a working list, applies the plate rules while typing and writes
 * the pending changes back. The plate is the link between tveic and the sales, counter sales and
 * quotes, so most operations search by its exact text, hyphen included. GravaVeiculos runs inside
 * the caller's transaction and handles confirmed plates before deleted ones, calling DonoDaPlaca,
 * NomeVeiculo and RecalculaAgendamentoPlaca on the way. The other writes take effect without
 * waiting for that save.
 */
#include "registry/customers/Veiculo.h"

#include <cctype>

#include "lib/FilaExportacao.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "registry/products/Agendamento.h"

namespace clientes {
namespace {

bool letra(char k) { return std::isalpha(static_cast<unsigned char>(k)) != 0; }
bool digito(char k) { return k >= '0' && k <= '9'; }

// Zero is "none" in Veiculo and is stored as NULL, so no row points to a make or model code 0.
db::Param chave(std::int64_t k) { return k > 0 ? db::Param(k) : db::Param(nullptr); }
db::Param texto(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }

// The tables that store a vehicle's plate, in the order they are rewritten.
constexpr const char* kTabelasPlaca[] = {"tveic", "tvenda", "titemvenda", "torc", "titemorc", "tbalc", "titembalc"};

}  // namespace

// The pointer refers into `itens` and is invalid once that vector grows or loses rows; null means
// the plate is not listed.
const Veiculo* ListaVeiculos::procura(const std::string& placa) const {
  for (const auto& v : itens)
    if (v.placa == placa) return &v;
  return nullptr;
}

// The LEFT JOINs keep vehicles whose make or model is empty or absent from the FIPE tables.
// Controle grows with each insert, so descending order puts the newest first.
std::vector<Veiculo> LeVeiculos(db::Connection& c, std::int64_t cliente) {
  std::vector<Veiculo> r;
  for (const auto& l : c.query(
           "SELECT tveic.Placa, tveic.Marca, fp_marca.marca AS NomeMarca, tveic.Modelo, fp_modelo.modelo AS NomeModelo,"
           " tveic.AnoFab, tveic.AnoMod, tveic.KmMediaDia, tveic.Obs, tveic.Ativo, tveic.Tipo FROM tveic"
           " LEFT JOIN fp_marca ON tveic.Marca = fp_marca.codigo_marca"
           " LEFT JOIN fp_modelo ON tveic.Modelo = fp_modelo.codigo_modelo"
           " WHERE tveic.Cliente = :pCli ORDER BY tveic.Controle DESC",
           {{"pCli", cliente}})) {
    Veiculo v;
    v.placa = l["Placa"].asString();
    v.marca = l["Marca"].asInt();
    v.nomeMarca = l["NomeMarca"].asString();
    v.modelo = l["Modelo"].asInt();
    v.nomeModelo = l["NomeModelo"].asString();
    v.anoFab = l["AnoFab"].asString();
    v.anoMod = l["AnoMod"].asString();
    v.kmMediaDia = l["KmMediaDia"].asString();
    v.obs = l["Obs"].asString();
    v.ativo = l["Ativo"].asString();
    v.tipo = l["Tipo"].asInt();
    r.push_back(std::move(v));
  }
  return r;
}

std::string TextoQtdVeiculos(std::size_t n) {
  if (n == 0) return "Clique no botão adicionar veiculo para cadastrar.";
  return std::to_string(n) + (n == 1 ? " Veiculo cadastrado." : " Veiculos cadastrados.");
}

std::string PlacaLimpa(const std::string& placa) { return lib::RemoveMascara(lib::RemoveEspacos(placa)); }

bool PlacaValida(const std::string& placa) { return lib::ValidaPlaca(placa) || lib::ValidaPlacaMercosul(placa); }

// Typing ABC1234 gives "ABC-1", where the hyphen comes with the first digit, and ends at
// "ABC-1234". Typing ABC1D23 passes through "ABC-1D"; the next key drops the hyphen, giving
// "ABC1D2" and then "ABC1D23". A refused key returns `antes` unchanged.
std::string TeclaPlaca(const std::string& antes, char tecla) {
  if (tecla == '\b') return antes.empty() ? antes : antes.substr(0, antes.size() - 1);
  std::string t = antes;
  const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(tecla)));
  if (t.size() >= 8) return antes;
  if (t.size() < 3 && !letra(k)) return antes;
  // The added hyphen makes the length 4, so the checks below already see the position the digit
  // will take.
  if (t.size() == 3 && digito(k)) t += '-';
  if (t.size() == 4 && t[3] == '-' && !digito(k)) return antes;
  if (t.size() == 5 && !letra(k) && !digito(k)) return antes;
  // A letter in the sixth position, hyphen counted, marks the Mercosul form, which has no hyphen.
  if (t.size() == 6 && t[5] >= 'A' && t[5] <= 'Z') {
    std::string sem;
    for (char ch : t)
      if (ch != '-') sem += ch;
    t = sem;
  } else if (t.size() >= 6 && !digito(k)) {
    return antes;
  }
  if (t.size() == 7 && t[3] != '-') return antes;  // a Mercosul plate is complete
  return t + k;
}

// A note such as Gol "Trend" prata yields Trend. An empty result makes GravaVeiculos leave the
// name in sales and quotes as it is.
std::string NomeVeiculo(const Veiculo& v, bool assumeObs) {
  if (!v.nomeModelo.empty()) return v.nomeModelo;
  if (!assumeObs || v.obs.empty()) return {};
  const auto primeira = v.obs.find('"');
  if (primeira != std::string::npos && v.obs.rfind('"') == primeira) return {};  // a single quote
  return lib::ExtraiEntreCaracteres(v.obs, "\"");
}

std::optional<std::int64_t> DonoDaPlaca(db::Connection& c, const std::string& placa) {
  const auto r = c.query("SELECT Cliente FROM tveic WHERE Placa = :pP LIMIT 1", {{"pP", placa}});
  if (r.empty()) return std::nullopt;
  return r[0]["Cliente"].asInt();
}

// One row is enough to answer, so each query stops at the first and the loop at the first table
// with a match.
bool PlacaReferenciada(db::Connection& c, const std::string& placa) {
  for (const char* t : {"tvenda", "tbalc", "torc"}) {
    if (!schema::columnExists(c, t, "Placa")) continue;  // a database without that table
    if (!c.query(std::string("SELECT 1 FROM ") + t + " WHERE Placa = :pP LIMIT 1", {{"pP", placa}}).empty())
      return true;
  }
  return false;
}

std::string TextoVeiculoReferenciado(const std::string& placa) {
  return "Ação: Tentativa de excluir o Veiculo.\n\nErro: " + placa +
         " este Veiculo não pode ser excluido, pois existem outros registros relacionados a ele lancados no "
         "sistema.\n\nSolução: Verifique o Lancamentos de Vendas, Lancamento de Vendas Balcão e Lancamento de "
         "Orcamentos.\n\nDica: Voce pode marcar este veiculo como Inativo para que ele não apareca mais nas listas de "
         "veiculos fora daqui, fazendo isso o historico dele sera mantido e podera ser consultado sempre que quiser.";
}

// Items whose product no longer exists fall out of the INNER JOIN and keep their date. When no
// next date can be worked out the column is set to NULL, and the item still counts.
int RecalculaAgendamentoPlaca(db::Connection& c, const std::string& placa, const std::string& kmMediaDia) {
  if (!schema::columnExists(c, "titemvenda", "Agendamento") || !schema::columnExists(c, "titemvenda", "Placa"))
    return 0;
  const auto itens = c.query(
      "SELECT titemvenda.Controle, titemvenda.Data, tproduto.Durabilidade, tproduto.Validade FROM titemvenda"
      " INNER JOIN tproduto ON titemvenda.NumMaterial = tproduto.Controle WHERE titemvenda.Placa = :pP",
      {{"pP", placa}});
  int feitos = 0;
  for (const auto& i : itens) {
    const auto data = produtos::ProximaManutencao(i["Data"].asDate(), i["Durabilidade"].asString(), kmMediaDia,
                                                  i["Validade"].asString());
    c.execute("UPDATE titemvenda SET Agendamento = :pAgendamento WHERE Controle = :pC",
              {{"pAgendamento", data ? db::Param(*data) : db::Param(nullptr)}, {"pC", i["Controle"].asInt()}});
    ++feitos;
  }
  return feitos;
}

// Throws midway through its writes, so the caller must roll back on db::Error or earlier plates
// stay written.
int GravaVeiculos(db::Connection& c, std::int64_t cliente, const ListaVeiculos& lista, bool assumeObs) {
  int reagendados = 0;
  std::vector<std::string> feitas;
  for (const auto& placa : lista.inseridos) {
    const Veiculo* v = lista.procura(placa);
    if (!v) continue;  // removed from the list after it was confirmed
    bool repetida = false;
    for (const auto& f : feitas) repetida = repetida || f == placa;
    // Asked again on every pass: for a new plate confirmed twice, the second pass finds the row
    // just inserted and takes the UPDATE branch instead of adding another.
    const auto dono = DonoDaPlaca(c, placa);
    if (dono && *dono != cliente)
      throw db::Error("Placa: " + placa + "\n\nJá existe um cliente cadastrado com esta placa.");
    const db::Params p{{"pCliente", cliente},
                       {"pP", placa},
                       {"pMarca", chave(v->marca)},
                       {"pModelo", chave(v->modelo)},
                       {"pAnoFab", texto(v->anoFab)},
                       {"pAnoMod", texto(v->anoMod)},
                       {"pKmMediaDia", texto(v->kmMediaDia)},
                       {"pObs", texto(lib::RemoveMascara(v->obs))},
                       {"pTipo", chave(v->tipo)}};
    // Ativo is left out of the UPDATE, so a save does not undo what AtivaVeiculo wrote.
    if (dono)
      c.execute("UPDATE tveic SET Marca = :pMarca, Modelo = :pModelo, AnoFab = :pAnoFab, AnoMod = :pAnoMod,"
                " KmMediaDia = :pKmMediaDia, Obs = :pObs, Tipo = :pTipo WHERE Placa = :pP AND Cliente = :pCliente",
                p);
    else
      c.execute("INSERT INTO tveic (Cliente, Placa, Marca, Modelo, AnoFab, AnoMod, KmMediaDia, Obs, Tipo) VALUES"
                " (:pCliente, :pP, :pMarca, :pModelo, :pAnoFab, :pAnoMod, :pKmMediaDia, :pObs, :pTipo)",
                p);
    if (repetida) continue;  // the same plate confirmed twice: one row, written with its last values
    feitas.push_back(placa);
    // Taken from the note in memory, since the text stored in tveic has lost its mask characters.
    const std::string nome = NomeVeiculo(*v, assumeObs);
    if (!nome.empty())
      for (const char* t : {"tvenda", "torc"})
        if (schema::columnExists(c, t, "Veiculo") && schema::columnExists(c, t, "Placa"))
          c.execute(std::string("UPDATE ") + t + " SET Veiculo = :pV WHERE Placa = :pP", {{"pV", nome}, {"pP", placa}});
    // The cloud queue needs the row's Controle, which a new row only has after the INSERT. Updated
    // rows are queued with "I" too.
    const auto k = c.query("SELECT Controle FROM tveic WHERE Placa = :pP AND Cliente = :pC", {{"pP", placa}, {"pC", cliente}});
    if (k.empty() || lib::EnfileiraNuvem(c, "tveic", k[0]["Controle"].asString(), "I").empty())
      throw db::Error("Placa: " + placa + "\n\nO veiculo não pôde ser enviado para a fila da nuvem.");
    reagendados += RecalculaAgendamentoPlaca(c, placa, v->kmMediaDia);
  }
  for (const auto& placa : lista.excluidos) {
    if (lista.procura(placa)) continue;  // deleted and then added again
    const auto k = c.query("SELECT Controle FROM tveic WHERE Placa = :pP AND Cliente = :pC", {{"pP", placa}, {"pC", cliente}});
    // Queued before the DELETE, because Controle can no longer be read afterwards. A plate that
    // was never saved finds no row, and both steps do nothing.
    for (const auto& r : k) {
      if (lib::EnfileiraNuvem(c, "tveic", r["Controle"].asString(), "E").empty())
        throw db::Error("Placa: " + placa + "\n\nA exclusão não pôde ser enviada para a fila da nuvem.");
    }
    c.execute("DELETE FROM tveic WHERE Placa = :pP AND Cliente = :pC", {{"pP", placa}, {"pC", cliente}});
  }
  return reagendados;
}

// Active is stored as NULL, so an SQL test like Ativo <> 'N' would leave active vehicles out.
void AtivaVeiculo(db::Connection& c, std::int64_t cliente, const std::string& placa, bool ativo) {
  c.execute("UPDATE tveic SET Ativo = :pA WHERE Placa = :pPlaca AND Cliente = :pC",
            {{"pA", ativo ? db::Param(nullptr) : db::Param(std::string("N"))}, {"pPlaca", placa}, {"pC", cliente}});
}

// A partial rewrite would cut the vehicle off from its documents, hence the single transaction.
// The change goes by plate alone, whoever the customer is.
void TrocaPlaca(db::Connection& c, const std::string& antiga, const std::string& nova) {
  db::Transaction t(c);
  for (const char* tabela : kTabelasPlaca) {
    if (!schema::columnExists(c, tabela, "Placa")) continue;  // a database without that table
    c.execute(std::string("UPDATE ") + tabela + " SET Placa = :pNova WHERE Placa = :pAntiga",
              {{"pNova", nova}, {"pAntiga", antiga}});
  }
  t.commit();
}

// Only the tveic row changes hands; documents are not touched. From then on DonoDaPlaca answers
// the new owner, and a save by the former one that still has the plate pending is refused.
void TransfereVeiculo(db::Connection& c, const std::string& placa, std::int64_t novoDono) {
  c.execute("UPDATE tveic SET Cliente = :pCliente WHERE Placa = :pPlaca", {{"pCliente", novoDono}, {"pPlaca", placa}});
}

}  // namespace clientes
