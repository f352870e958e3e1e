// Natures of operation on the private server: the save's checks in order, one default
// kept by the save's own transaction, a key from an exhausted range refused, a nature
// gone meanwhile, and deletes refused for the default and for a nature that notes or
// sales name (the refusal suggests deactivating it), while a free one is deleted and
// queued for the branches.
#include "fiscalscreens/NaturezaOperacao.h"
#include "sales/tests/BaseDocumento.h"
#include "screens/ExclusaoRegistro.h"

namespace {

using namespace configfiscal;

// Fills the fields that ChecaNatureza insists on, so a test can spoil one at a time and know which
// check answered. The CFOPs, CST and group stay empty, which the checks accept. With padrao set
// the purpose becomes NORMAL instead of DEVOLUCAO.
Natureza natureza(const std::string& nome, bool padrao = false) {
  Natureza n;
  n.nome = nome;
  n.finalidade = padrao ? "NORMAL" : "DEVOLUCAO";
  n.tipo = "AMBAS";
  n.padrao = padrao;
  n.movEstoque = "S";
  n.geraCredito = "N";
  n.geraGarantia = "N";
  n.geraVale = "N";
  n.calcCustoMedio = "N";
  return n;
}

class Naturezas : public BaseDocumento {
 protected:
  // Saves and returns the key: controle 0 inserts a new row, any other value updates the row with
  // that key. A refusal fails the test with its message and yields 0, but does not stop it, so
  // later lines may then run with key 0.
  std::int64_t grava(const Natureza& n, std::int64_t controle = 0) {
    std::optional<RecusaNatureza> recusa;
    std::vector<std::string> tarefas;
    const auto k = GravaNatureza(c(), n, controle, recusa, tarefas);
    EXPECT_TRUE(k) << (recusa ? recusa->mensagem : "");
    return k.value_or(0);
  }
};

// Needs no database, since ChecaNatureza looks only at the struct and the label it is given.
TEST(NaturezaChecagem, ChecksInTheirOrder) {
  struct Caso {
    std::function<void(Natureza&)> muda;
    const char* rotulo;
    const char* campo;  // empty: accepted
  };
  // The second case clears both purpose and type and expects the purpose's field, which fixes the
  // order of those two checks. The CST's length depends on the label: "00" passes under CST and
  // fails under CSOSN, while "102" does the opposite. "5102" with "61020" passes the first CFOP
  // and stops at the second. The long group is 25 + 1 + 25 = 51 characters.
  const Caso casos[] = {
      {[](Natureza& n) { n.nome.clear(); }, "CST", "EditNaturezaOperacao"},
      {[](Natureza& n) { n.finalidade.clear(); n.tipo.clear(); }, "CST", "CbFinalidadeFiscal"},
      {[](Natureza& n) { n.tipo.clear(); }, "CST", "CBTipo"},
      {[](Natureza& n) { n.movEstoque.clear(); }, "CST", "CbMovEstoque"},
      {[](Natureza& n) { n.geraCredito.clear(); }, "CST", "CbGeraCredito"},
      {[](Natureza& n) { n.calcCustoMedio.clear(); }, "CST", "CbCalcCustoMedio"},
      {[](Natureza& n) { n.geraGarantia.clear(); n.geraVale.clear(); }, "CST", ""},  // not checked
      {[](Natureza& n) { n.cfop = "510"; }, "CST", "EditCFOPde"},
      {[](Natureza& n) { n.cfop = "5102"; n.cfop1 = "61020"; }, "CST", "EditCFOPfe"},
      {[](Natureza& n) { n.cst = "102"; }, "CST", "EditCST"},
      {[](Natureza& n) { n.cst = "00"; }, "CSOSN", "EditCST"},
      {[](Natureza& n) { n.cst = "00"; }, "CST", ""},
      {[](Natureza& n) { n.cst = "102"; }, "CSOSN", ""},
      {[](Natureza& n) { n.grupo = std::string(25, '1') + "," + std::string(25, '2'); }, "CST", "EditGrupoPermitido"},
      {[](Natureza& n) { n.grupo = "1,2,30"; }, "CST", ""},
      {[](Natureza&) {}, "CST", ""},  // empty CFOPs and CST
  };
  for (const auto& k : casos) {
    // Built anew for each case, so one case's damage does not carry into the next.
    Natureza n = natureza("DEVOLUCAO DE COMPRA");
    k.muda(n);
    const auto r = ChecaNatureza(n, k.rotulo);
    // No refusal is turned into an empty string, which is what campo holds for the accepted cases.
    EXPECT_EQ(r ? r->campo : std::string(), k.campo) << (r ? r->mensagem : "accepted");
  }
  // With nothing filled in, the name is the first field to be refused.
  EXPECT_EQ(ChecaNatureza(Natureza{}, "CST")->mensagem, "A Natureza da Operação tem que ser preenchida.");
}

TEST_F(Naturezas, ANewDefaultIsTheOnlyOne) {
  const auto venda = grava(natureza("VENDA DE MERCADORIA", true));
  const auto outra = grava(natureza("OUTRA VENDA", true));
  // GROUP_CONCAT joins the keys of all default rows, so equality with a single key also proves
  // there is no second default; two would read like "1,2".
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Controle) FROM tnaturezaoperacao WHERE Padrao = 'S'"), std::to_string(outra));
  // The former default goes back to NULL, not to "N"; IFNULL makes that visible as text.
  EXPECT_EQ(campo("SELECT IFNULL(Padrao, 'NULL') FROM tnaturezaoperacao WHERE Controle = :pC", {{"pC", venda}}),
            "NULL");
  // Saved again not as the default, it leaves the others as they are.
  grava(natureza("VENDA DE MERCADORIA"), venda);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Controle) FROM tnaturezaoperacao WHERE Padrao = 'S'"), std::to_string(outra));
  // Flags as stored: the choices' first letters, the inactive box "N".
  auto inativa = natureza("INATIVA");
  inativa.ativo = false;
  inativa.geraVale = "S";
  const auto k = grava(inativa);
  // CONCAT gives NULL as soon as one argument is NULL, hence the IFNULL around Padrao. "NSS-"
  // reads: inactive, GeraVale S, MovEstoque S as set by the helper, and not the default.
  EXPECT_EQ(campo("SELECT CONCAT(Ativo, GeraVale, MovEstoque, IFNULL(Padrao, '-')) FROM tnaturezaoperacao WHERE "
                  "Controle = :pC",
                  {{"pC", k}}),
            "NSS-");
}

TEST_F(Naturezas, RefusedSavesWriteNothing) {
  grava(natureza("DEVOLUCAO"));
  std::optional<RecusaNatureza> recusa;
  std::vector<std::string> tarefas;
  // Controle 0 asks for an insert, so the row saved above counts as another nature with the same
  // name.
  EXPECT_FALSE(GravaNatureza(c(), natureza("DEVOLUCAO"), 0, recusa, tarefas));
  ASSERT_TRUE(recusa);
  EXPECT_EQ(recusa->mensagem, "Já existe uma Natureza de Operação com este nome, digite outro.");
  // An exhausted range refuses every insert.
  c().execute("INSERT INTO tfaixacontrole (Tabela, Inicial, Final, Atual) VALUES ('tnaturezaoperacao', 1, 5, 5)");
  // Clears the duplicate-name refusal so that it cannot linger into the next save. The exhausted
  // range is looked for among the shown messages instead.
  recusa.reset();
  EXPECT_FALSE(GravaNatureza(c(), natureza("NOVA"), 0, recusa, tarefas));
  EXPECT_TRUE(s_.shownContaining("Faixa de numeração do campo controle foi esgotada")) << s_.lastText();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnaturezaoperacao"), "1");
  // A nature deleted meanwhile is not written back.
  EXPECT_ANY_THROW(GravaNatureza(c(), natureza("SUMIU"), 999, recusa, tarefas));
  // Key 999 matches no row, and the save throws rather than inserting one, so the count stays at
  // 1.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnaturezaoperacao"), "1");
}

TEST_F(Naturezas, DeletesRefusedForTheDefaultAndForNaturesInUse) {
  const auto padrao = grava(natureza("VENDA DE MERCADORIA", true));
  const auto usada = grava(natureza("DEVOLUCAO"));
  const auto livre = grava(natureza("AJUSTE DE ESTOQUE"));
  const auto vendida = grava(natureza("REMESSA"));
  // One nature is named only by a note and another only by a sale, so each table is shown to block
  // a delete by itself.
  c().execute("INSERT INTO tcompl (Documento, Numero, NaturezaOperacao) VALUES ('CPT', '000001', :pN)", {{"pN", usada}});
  c().execute("INSERT INTO tvenda (Documento, Numero, NaturezaOperacao) VALUES ('NC', '000001', :pN)",
              {{"pN", vendida}});
  // NaturezaNaoExcluivel only answers with the reason, or with an empty text when the nature may
  // go.
  EXPECT_EQ(NaturezaNaoExcluivel(c(), padrao), kNaturezaPadrao);
  EXPECT_EQ(NaturezaNaoExcluivel(c(), usada), kNaturezaEmUso);
  EXPECT_EQ(NaturezaNaoExcluivel(c(), vendida), kNaturezaEmUso);
  EXPECT_EQ(NaturezaNaoExcluivel(c(), livre), "");
  // ExcluiNatureza refuses on its own, without relying on the caller having asked
  // NaturezaNaoExcluivel first. The default raises the same exception type as a nature in use.
  for (auto k : {padrao, usada, vendida}) EXPECT_THROW(ExcluiNatureza(c(), k), acesso::RegistroEmUso) << k;
  EXPECT_NE(std::string(kNaturezaEmUso).find("desmarque Ativo"), std::string::npos);
  ExcluiNatureza(c(), livre);
  // Four natures were saved and one was deleted; 3 left shows that the refused deletes removed
  // nothing.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnaturezaoperacao"), "3");
}

TEST_F(Naturezas, HistoryListsTheNotesAndSalesOfTheNature) {
  const auto k = grava(natureza("DEVOLUCAO"));
  // The second note names nature 99 and must stay out of the history, which is why two rows are
  // expected from three documents.
  c().execute("INSERT INTO tcompl (Documento, Numero, Tipo, NaturezaOperacao, Data, Total) VALUES ('CPT', '000001', "
              "'SAIDA', :pN, '2026-03-01', 100), ('CPT', '000002', 'ENTRADA', 99, '2026-03-01', 5)",
              {{"pN", k}});
  c().execute("INSERT INTO tvenda (Documento, Numero, NaturezaOperacao, Data, Total, Placa) VALUES ('NC', '000007', "
              ":pN, '2026-03-02', 250, 'ABC1D23')",
              {{"pN", k}});
  const auto h = HistoricoNatureza(c(), k);
  ASSERT_EQ(h.size(), 2u);
  // A note's origin carries its Tipo, and its missing plate is shown as "-"; a sale shows just
  // VENDA and its own plate.
  EXPECT_EQ(h[0]["Origem"].asString(), "CPT. SAIDA");
  EXPECT_EQ(h[0]["Placa"].asString(), "-");
  EXPECT_EQ(h[1]["Origem"].asString(), "VENDA");
  EXPECT_EQ(h[1]["Placa"].asString(), "ABC1D23");
}

}  // namespace
