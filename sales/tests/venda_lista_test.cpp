// The sale list of a period by every field choice, on saved sales, whole and in pages; the
// item each sale shows; the list's indexes reaching an older database by the upgrade.
#include "BaseDocumento.h"
#include "sales/GravaVenda.h"
#include "platform/db/schema.h"
#include "sales/ListaVenda.h"

using namespace vendas;

namespace {

class ListaVendaTest : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    const auto ana = cliente("ANA"), beto = cliente("BETO"), carla = cliente("CARLA");
    c().execute("UPDATE tcli SET Cidade = IF(Nome = 'BETO', 'SAO PAULO', 'SANTOS')");
    oleo_ = produto("OLEO", "20", "40", "10", "00 - MERCADORIA", ", Grupo, Promo", ", 15, 'N'");
    filtro_ = produto("FILTRO", "8", "15", "10", "00 - MERCADORIA", ", Grupo, Promo", ", 7, 'N'");
    const auto pneu = produto("PNEU", "200", "350", "10", "00 - MERCADORIA", ", Grupo, Promo", ", 24, 'S'");
    salva(ana, {2026, 3, 2}, {oleo_, "40,00", "1", "0"});      // 000001
    salva(beto, {2026, 3, 15}, {filtro_, "15,00", "1", "5"});  // 000002, with a discount
    salva(ana, {2026, 2, 10}, {oleo_, "40,00", "2", "0"});     // 000003
    salva(carla, {2026, 3, 18}, {pneu, "350,00", "1", "0"});  // 000004, a promotional product
  }

  void salva(std::int64_t cli, const rtl::Date& d, Linha l) {
    Venda v;
    static_cast<Orcamento&>(v) = orcamento(cli, d, {l});
    GravaVenda(c(), v, false, agora_, "");
  }

  std::string lista(const FiltroVenda& f) {
    const auto q = ConsultaVendas(c(), f, hoje_);
    std::string r;
    for (const auto& row : c().query(q.sql, q.params)) r += (r.empty() ? "" : ",") + row["Numero"].asString();
    return r;
  }

  // Each sale as "number:item shown".
  std::string comItem(const FiltroVenda& f) {
    const auto q = ConsultaVendas(c(), f, hoje_);
    std::string r;
    for (const auto& row : c().query(q.sql, q.params))
      r += (r.empty() ? "" : ",") + row["Numero"].asString() + ":" + row["Produto"].asString();
    return r;
  }

  // The same search asked two rows at a time, each page after the last row of the one before.
  std::string emPaginas(FiltroVenda f) {
    f.linhas = 2;
    std::string r;
    for (int pagina = 0; pagina < 20; ++pagina) {
      const auto q = ConsultaVendas(c(), f, hoje_);
      const auto linhas = c().query(q.sql, q.params);
      for (const auto& row : linhas) r += (r.empty() ? "" : ",") + row["Numero"].asString();
      if (linhas.size() < 2) break;
      f.depoisDe = FiltroVenda::Chave{linhas[1]["Data"].isNull() ? rtl::Date{} : linhas[1]["Data"].asDate(),
                                      linhas[1]["Numero"].asString()};
    }
    return r;
  }

  const rtl::Date hoje_{2026, 3, 20};
  std::int64_t oleo_ = 0, filtro_ = 0;
};

TEST_F(ListaVendaTest, CamposEPeriodos) {
  struct Caso {
    int campo;
    const char* texto;
    int periodo;
    const char* dia;
    const char* esperado;
  };
  const std::vector<Caso> casos{
      {kTodosPesquisaveis, "", 0, "1", "000004,000002,000001"},
      {kTodosPesquisaveis, "", 0, "25", ""},  // a day still to come lists nothing
      {kTodosPesquisaveis, "", 0, "", "000004,000002,000001,000003"},  // an empty day box is no filter
      {kTodosPesquisaveis, "", 2, "1", "000004,000002,000001,000003"},
      {kTodosPesquisaveis, "PAULO", 2, "1", "000002"},
      {kCliente, "ANA", 2, "1", "000001,000003"},
      {kCidade, "PAULO", 2, "1", "000002"},
      {kNumero, "0003", 2, "1", "000003"},
      {kComDesconto, "", 2, "1", "000002"},
      {kVendedor, "VEND", 0, "16", "000004"},
      {kProduto, "FILT", 2, "1", "000002"},
      // Only sales whose items of the period all lie in the groups 15, 24 and 34.
      {kPersonalizado, "", 0, "1", "000004,000001"},
      {kPersonalizado, "", 2, "1", "000004,000001,000003"},
      {kPersonalizadoPromo, "", 2, "1", "000004"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.campo) + " '" + k.texto + "' " + std::to_string(k.periodo) + " " + k.dia);
    FiltroVenda f;
    f.campo = k.campo;
    f.texto = k.texto;
    f.periodo = k.periodo;
    f.dia = k.dia;
    EXPECT_EQ(lista(f), k.esperado);
    EXPECT_EQ(emPaginas(f), k.esperado);
  }
  FiltroVenda entre;
  entre.periodo = 1;
  entre.inicial = {2026, 2, 1};
  entre.final = {2026, 3, 5};
  EXPECT_EQ(lista(entre), "000001,000003");
}

TEST_F(ListaVendaTest, GruposDoPersonalizadoPorConfiguracao) {
  setConfig("VendaConsultaGruposPersonalizado", "7");
  FiltroVenda f;
  f.campo = kPersonalizado;
  f.periodo = 2;
  EXPECT_EQ(lista(f), "000002");
  f.campo = kPersonalizadoPromo;
  EXPECT_EQ(lista(f), "");  // the only sale left has no promotional product
}

// A sale of two items shows the greatest description among the items the criterion let
// through (all of them when the sale itself matched); a sale without items is listed unless
// the criterion is on the items; sales of one day come by number, newest first, and a sale
// without a date last, also when the list is asked in pages.
TEST_F(ListaVendaTest, OItemMostradoEntreOsQueOCriterioDeixou) {
  const std::int64_t beto = std::stoll(campo("SELECT Controle FROM tcli WHERE Nome = 'BETO'"));
  Venda v;
  static_cast<Orcamento&>(v) = orcamento(beto, {2026, 3, 18}, {{oleo_, "40,00", "1", "0"}, {filtro_, "15,00", "1", "0"}});
  GravaVenda(c(), v, false, agora_, "");  // 000005
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Data, Hora) VALUES ('NC', '000006', :pC, '2026-03-18', "
              "'11:00:00')",
              {{"pC", beto}});
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente) VALUES ('NC', '000007', :pC)", {{"pC", beto}});
  struct Caso {
    int campo;
    const char* texto;
    const char* esperado;
  };
  const std::vector<Caso> casos{
      {kTodosPesquisaveis, "", "000006:,000005:OLEO,000004:PNEU,000002:FILTRO,000001:OLEO,000003:OLEO,000007:"},
      {kTodosPesquisaveis, "FILT", "000005:FILTRO,000002:FILTRO"},
      {kTodosPesquisaveis, "BETO", "000006:,000005:OLEO,000002:FILTRO,000007:"},
      {kCliente, "BETO", "000006:,000005:OLEO,000002:FILTRO,000007:"},
      {kProduto, "", "000005:OLEO,000004:PNEU,000002:FILTRO,000001:OLEO,000003:OLEO"},
      {kProduto, "FILT", "000005:FILTRO,000002:FILTRO"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.campo) + " '" + k.texto + "'");
    FiltroVenda f;
    f.campo = k.campo;
    f.texto = k.texto;
    f.periodo = 2;
    EXPECT_EQ(comItem(f), k.esperado);
    EXPECT_EQ(emPaginas(f), lista(f));
  }
}

// A database made before the lists' indexes gets each of them, on its declared columns, from
// the upgrade.
TEST_F(ListaVendaTest, AnOlderDatabaseGetsTheListsIndexesFromTheUpgrade) {
  struct Indice {
    const char *tabela, *nome, *colunas;
  };
  const std::vector<Indice> indices{
      {"tvenda", "Cliente", "Cliente,Data,Numero"},      {"tvenda", "DataNumero", "Data,Numero"},
      {"tvenda", "DocumentoNumero", "Documento,Numero,DocFiscal,NumFiscal"},
      {"tbalc", "Cliente", "Cliente,Data,Numero"},       {"tbalc", "DataHora", "Data,Hora"},
      {"titemvenda", "DataMovimento", "Data,NumMaterial,Quantidade,Total,CustoReal,VlrMargem,Comissao,ComissaoPV,VlrTaxaTipoVenda"},
      {"tcaixa", "Data", "Data"},
      {"tcontasr", "Situacao", "Quitacao,Baixada,Vencimento"}, {"tcontasp", "Situacao", "Quitacao,Baixada,Vencimento"},
  };
  const auto colunas = [&](const Indice& k) {
    return campo("SELECT IFNULL(GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX), '') FROM information_schema.STATISTICS "
                 "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :pT AND INDEX_NAME = :pI",
                 {{"pT", std::string(k.tabela)}, {"pI", std::string(k.nome)}});
  };
  for (const auto& k : indices) {
    ASSERT_EQ(colunas(k), k.colunas) << k.tabela << "." << k.nome;
    c().execute(std::string("ALTER TABLE ") + k.tabela + " DROP INDEX " + k.nome);
  }
  EXPECT_GE(schema::apply(c(), schema::tables()), static_cast<int>(indices.size()));
  for (const auto& k : indices) EXPECT_EQ(colunas(k), k.colunas) << k.tabela << "." << k.nome;
}

}  // namespace

