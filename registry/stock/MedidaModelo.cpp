/*
 * Maintains the associations between a size and a vehicle's make, model and model year, and can
 * build them from past sales. ChecaAssociacao refuses missing fields and duplicates;
 * GravaAssociacao describes the row for GravaLinhaRegistro and passes the same check along with
 * it. ExcluiAssociacao and AssociacaoRetroativa write directly, each change and its queue entry in
 * one transaction. The tasks that come back from queuing are added to the caller's list only after
 * the commit, and that list may be null.
 */
#include "registry/stock/MedidaModelo.h"

#include <algorithm>

#include "screens/CadastroPadrao.h"
#include "screens/GravacaoRegistro.h"
#include "lib/Numeracao.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace estoque {

namespace {

// The save lock of the associations, taken by the screen's save and the retroactive pass.
constexpr const char* kTabela = "tmedidamodelo";
constexpr const char* kOQue = "uma associação";

// The associations of this size, make, model and model year.
db::Result iguais(db::Connection& c, std::int64_t medida, std::int64_t marca, std::int64_t modelo,
                  const std::string& anoMod) {
  return c.query("SELECT Controle FROM tmedidamodelo WHERE Medida = :pM AND Marca = :pMa AND Modelo = :pMo AND "
                 "AnoMod = :pA",
                 {{"pM", medida}, {"pMa", marca}, {"pMo", modelo}, {"pA", anoMod}});
}

}  // namespace

std::optional<RecusaAssociacao> ChecaAssociacao(db::Connection& c, const Associacao& a, bool inserindo,
                                                std::int64_t controle) {
  if (a.medida <= 0) return RecusaAssociacao{"DBMedida", "A Medida tem que ser preenchida."};
  if (a.marca <= 0) return RecusaAssociacao{"DBMarcaVeic", "A Marca tem que ser preenchida."};
  if (a.modelo <= 0) return RecusaAssociacao{"DBModeloVeic", "O Modelo tem que ser preenchido."};
  // Only the length is tested: "2015" passes, while "15" is refused with the same message as an
  // empty year.
  if (a.anoMod.size() != 4) return RecusaAssociacao{"DBAnoMod", "O Ano Modelo tem que ser preenchido."};
  // When altering, the record may match itself: saving 12 unchanged finds row 12 and goes through,
  // but finding row 30 refuses it. When inserting, one match is enough to refuse.
  for (const auto& l : iguais(c, a.medida, a.marca, a.modelo, a.anoMod))
    if (inserindo || l["Controle"].asInt() != controle)
      return RecusaAssociacao{"DBMedida", "Já existe uma associação identica a esta."};
  return std::nullopt;
}

namespace {

// Adds tasks without empties or repeats: a list holding "A" that receives "A", "" and "B" ends as
// "A", "B". A null list means the caller does not want them.
void junta(std::vector<std::string>* destino, const std::vector<std::string>& t) {
  if (!destino) return;
  for (const auto& x : t)
    if (!x.empty() && std::find(destino->begin(), destino->end(), x) == destino->end()) destino->push_back(x);
}

}  // namespace

std::optional<std::int64_t> GravaAssociacao(db::Connection& c, const Associacao& a, bool inserindo,
                                            std::int64_t controle, const std::string& hoje,
                                            std::vector<std::string>* tarefas) {
  LinhaRegistro l;
  l.tabela = kTabela;
  l.oQue = kOQue;
  l.colunas = {{"Medida", std::int64_t{a.medida}},
               {"Marca", std::int64_t{a.marca}},
               {"Modelo", std::int64_t{a.modelo}},
               {"AnoMod", a.anoMod}};
  l.naInsercao = {{"Data", hoje}};
  l.controle = inserindo ? 0 : controle;
  l.faixa = true;
  l.chaveDigitada = a.controle;
  l.operacao = "inserir Associação";
  l.campos = {{"Controle", "Controle", "EditControle"},
              {"Medida", "Medida", "DBMedida"},
              {"Marca", "Marca - Veiculo", "DBMarcaVeic"},
              {"Modelo", "Modelo - Veiculo", "DBModeloVeic"},
              {"AnoMod", "Ano Modelo", "DBAnoMod"}};
  // The duplicate check again: another workstation may have saved the same association
  // meanwhile.
  const auto checa = [&]() -> std::optional<std::string> {
    // Only the message is passed on; the field name in the refusal is dropped here.
    if (auto r = ChecaAssociacao(c, a, inserindo, controle)) return r->mensagem;
    return std::nullopt;
  };
  return GravaLinhaRegistro(c, l, checa, tarefas);
}

void ExcluiAssociacao(db::Connection& c, std::int64_t controle, std::vector<std::string>* tarefas) {
  db::Transaction t(c);
  c.execute("delete from tmedidamodelo where Controle = :pC", {{"pC", controle}});
  // Queued inside the transaction of the delete, so a failure in either call skips the commit and
  // the caller receives no tasks.
  const auto tt = EnfileiraRegistro(c, "tmedidamodelo", controle, "E", false);
  t.commit();
  junta(tarefas, tt);
}

int AssociacaoRetroativa(db::Connection& c, std::vector<std::string>* tarefas) {
  // Each sold item with a plate yields a row, so one combination can come up many times. Since
  // rows of a size are read by date, the oldest sale creates the association and gives it its
  // date: sales in March and June leave one row dated March.
  const auto linhas = c.query(
      "SELECT tmedida.Controle,tmedida.Medida as Nome,tproduto.Medida AS MedidaProduto,titemvenda.Data,"
      "tveic.Marca,tveic.Modelo,tveic.AnoMod FROM tmedida,tproduto,titemvenda,tveic WHERE titemvenda.Placa IS NOT "
      "NULL AND titemvenda.NumMaterial=tproduto.Controle AND tproduto.Medida=tmedida.Controle AND "
      "tveic.Placa=titemvenda.Placa AND tveic.Marca IS NOT NULL AND tveic.Modelo IS NOT NULL AND tveic.AnoMod IS "
      "NOT NULL Order By Nome, titemvenda.Data");
  auto espera = ui::openWait("Consultando Dados Aguarde...");
  int inseridas = 0;
  for (const auto& l : linhas) {
    if (espera) espera->setMessage("Associando medida " + l["Nome"].asString() + " aguarde...");
    const std::int64_t medida = l["MedidaProduto"].asInt(), marca = l["Marca"].asInt(), modelo = l["Modelo"].asInt();
    const std::string ano = l["AnoMod"].asString();
    // As the screen's save: under the save lock, and the association looked for again
    // inside the transaction, whose snapshot then sees every save that went before.
    acesso::TravaGravacao trava(c, kTabela, kOQue);
    // Declared after the lock, so it is destroyed first: the lock outlasts the transaction in each
    // pass, also when continue or break leaves early.
    db::Transaction t(c);
    if (!iguais(c, medida, marca, modelo, ano).empty()) continue;
    // Three outcomes: 0 means the number range is used up and the pass stops; a positive number
    // becomes the key; a negative one inserts a null key, and the key is then taken from
    // lastInsertId.
    const int chave = lib::RetornaFaixaControle(c, "tmedidamodelo");
    if (chave == 0) {
      ui::showMessage("Ação: Tentativa de Cadastrar Associação Medida, Modelo.\n\nAviso: Faixa de numeração do campo "
                      "controle foi esgotada\n\nSolução: Acesse o cadastro de faixa de controle e corrija.",
                      ui::Icon::Exclamation);
      // Each association commits on its own, so those inserted before the range ran out stay and
      // are counted in the result.
      break;
    }
    const auto r = c.execute("insert into tmedidamodelo ( Controle, Medida, Marca, Modelo, AnoMod, Data) values ( "
                             ":pControle, :pMedida, :pMarca, :pModelo, :pAnoMod, :pData)",
                             {{"pControle", chave > 0 ? db::Param(std::int64_t{chave}) : db::Param(nullptr)},
                              {"pMedida", medida},
                              {"pMarca", marca},
                              {"pModelo", modelo},
                              {"pAnoMod", ano},
                              {"pData", l["Data"].asString()}});
    const std::int64_t controle = chave > 0 ? chave : static_cast<std::int64_t>(r.lastInsertId);
    const auto tt = EnfileiraRegistro(c, "tmedidamodelo", controle, "I", false);
    t.commit();
    junta(tarefas, tt);
    ++inseridas;
  }
  return inseridas;
}

}  // namespace estoque
