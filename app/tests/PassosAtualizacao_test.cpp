// Databases left at an older version, with the rows and old layouts an installation of
// that version holds, walked up: each step's effect is checked on the data.
#include <gtest/gtest.h>

#include <map>

#include "access/Senha.h"
#include "access/SenhasInstalacao.h"
#include "app/AtualizaBD.h"
#include "app/CriaBanco.h"
#include "app/ListaTabelas.h"
#include "app/ModeloBanco.h"
#include "app/PassosAtualizacao.h"
#include "lib/date_helpers.h"
#include "platform/db/schema.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "registry/products/BuscaProduto.h"

namespace {

using testing_support::TempDir;
using testing_support::TestDatabase;

struct Passos : ::testing::Test {
  TestDatabase tdb;
  db::Connection& c = tdb.conn();
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  TempDir programa;
  TempDir scripts;
  std::vector<std::string> ini;
  app::ContextoAtualizacao ctx{c, programa.path(),
                               [this](const std::string& s, const std::string& k, const std::string& v) {
                                 ini.push_back(s + "|" + k + "|" + v);
                               },
                               [this](const std::string& nome) {
                                 const auto f = scripts / nome;
                                 testing_support::writeFile(f, "SELECT 1;\n");
                                 return app::ScriptBaixado{f, app::Sha256Arquivo(f)};
                               }};

  void SetUp() override {
    app::RegistraTabelas();
    ctx.senhaFabrica = "fabrica";
    ctx.senhaSuporte = "suporte";
    ctx.telefonesSuporte = {"(11) 4000-0000", "(11) 4000-0001"};
  }

  // A database of a very old template walked to the current version, then left at
  // `versao` as an installation of that version: its declared tables already in shape.
  void emVersao(const std::string& versao) {
    c.execute("CREATE TABLE tseg (Controle int)");
    c.execute("CREATE TABLE tmanu (Controle int)");
    auto r = app::AtualizaBancoDados(ctx);
    ASSERT_FALSE(r.encerrar) << boxes.lastText();
    ASSERT_EQ(r.versao, "1.0.3.77");
    c.execute("UPDATE tmanu SET Versao = :pV", {{"pV", versao}});
    boxes.clear();
    ini.clear();
  }

  app::ResultadoAtualizacao sobe() {
    auto r = app::AtualizaBancoDados(ctx);
    EXPECT_FALSE(r.encerrar) << boxes.lastText();
    EXPECT_EQ(r.versao, "1.0.3.77");
    return r;
  }

  std::vector<std::string> coluna(const std::string& sql) { return coluna_(sql, {}); }
  std::vector<std::string> coluna_(const std::string& sql, const db::Params& p) {
    std::vector<std::string> out;
    for (const auto& r : c.query(sql, p)) out.push_back(r.at(0).isNull() ? "<NULL>" : r.at(0).asString());
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(Passos, AccessSeedsComeOnceAndLaterStepsChangeTheAccessFunctions) {
  emVersao("1.0.3.77");
  EXPECT_EQ(coluna("SELECT CONCAT(u.Nome, '/', p.Nome, '/', p.AcessoCompleto) FROM tusuario u "
                   "JOIN tpapel p ON p.Controle = u.Papel ORDER BY u.Controle"),
            (V{"ADMIN/ADMINISTRADOR/S", "VORLEN/VORLEN/S"}));
  EXPECT_EQ(coluna("SELECT Controle FROM tpapel WHERE Nome = 'ADMINISTRADOR'"), V{"1"});
  const auto hash = coluna("SELECT Senha FROM tusuario WHERE Nome = 'ADMIN'")[0];
  EXPECT_TRUE(acesso::IsSenhaHash(hash));
  EXPECT_TRUE(acesso::VerificaSenha("fabrica", hash).confere);
  EXPECT_TRUE(acesso::VerificaSenha("suporte", coluna("SELECT Senha FROM tusuario WHERE Nome = 'VORLEN'")[0]).confere);

  // A deleted ADMIN stays deleted at the next start.
  c.execute("DELETE FROM tusuario WHERE Nome = 'ADMIN'");
  app::AtualizaBancoDados(ctx);
  EXPECT_TRUE(c.query("SELECT 1 FROM tusuario WHERE Nome = 'ADMIN'").empty());

  // From 1.0.2.19: the carnet and interest buttons of four screens go with their grants
  // (1.0.2.20), the carnet button left elsewhere becomes the discount button (1.0.3.23),
  // and the marks-correction menu goes with its grants (1.0.3.68).
  c.execute("UPDATE tmanu SET Versao = '1.0.2.19'");
  c.execute("INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES "
            "(1, 'Botao Gerar Carne', 'TF_CreditoR', 'Credito'), (2, 'Botao Aplica Juros', 'TF_Inversao', 'Inversao'), "
            "(3, 'Botao Gerar Carne', 'TF_ContasR', 'Contas a Receber'), (4, 'Menu Corrigir Marcacoes', 'TF_Principal', 'Principal'), "
            "(5, 'Botao Inserir', 'TF_CreditoR', 'Credito')");
  c.execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (7, 1, 'S'), (7, 2, 'S'), (7, 3, 'S'), "
            "(7, 4, 'S'), (7, 5, 'S')");
  sobe();
  EXPECT_EQ(coluna("SELECT CONCAT(Controle, ' ', Nome, ' ', Formulario) FROM tfuncao ORDER BY Controle"),
            (V{"3 Botao Aplica Desconto TF_ContasR", "5 Botao Inserir TF_CreditoR"}));
  EXPECT_EQ(coluna("SELECT Funcao FROM tpapelfuncao ORDER BY Funcao"), (V{"3", "5"}));
  // Step 1.0.1.73 did not run again: ADMIN is still gone; the support user is there.
  EXPECT_TRUE(c.query("SELECT 1 FROM tusuario WHERE Nome = 'ADMIN'").empty());
  EXPECT_EQ(coluna("SELECT COUNT(*) FROM tusuario WHERE Nome = 'VORLEN'"), V{"1"});
}

TEST_F(Passos, TheUsersOfTheOldLayoutAreKeptAsideWhenTheNewTablesComeIn) {
  emVersao("1.0.1.72");
  c.execute("DROP TABLE tusuario");
  c.execute("DELETE FROM tpapel");
  c.execute("CREATE TABLE tusuario (Controle int auto_increment unique, Nome varchar(20), Senha varchar(10))");
  c.execute("INSERT INTO tusuario (Nome, Senha) VALUES ('JOAO', '123')");
  sobe();
  EXPECT_EQ(coluna("SELECT CONCAT(Nome, '/', Senha) FROM tusuarioantigo"), V{"JOAO/123"});
  EXPECT_EQ(coluna("SELECT Nome FROM tusuario ORDER BY Controle"), (V{"ADMIN", "VORLEN"}));
  EXPECT_TRUE(schema::differences(c, schema::tables()).empty());
}

TEST_F(Passos, PlatesAreRewrittenBadOnesRemovedAndEnrolledFingersChooseTheReader) {
  emVersao("1.0.2.68");
  // The sales of an installation of that version (its vehicles are a declared table).
  c.execute("DROP TABLE IF EXISTS tvenda");  // the old layout of that version
  c.execute("CREATE TABLE tvenda (Controle int auto_increment unique, Documento char(3), Numero varchar(6), "
            "Placa varchar(8))");
  c.execute("DROP TABLE IF EXISTS titemvenda");  // the old layout of that version
  c.execute("CREATE TABLE titemvenda (Controle int auto_increment unique, Placa varchar(8))");
  c.execute("INSERT INTO tveic (Placa) VALUES ('abc1234'), ('XYZ-9876'), ('AB12'), (NULL), ('BRA2E19'), "
            "('ABCD123'), ('A1B2C3D')");
  c.execute("INSERT INTO tvenda (Documento, Numero, Placa) VALUES ('NC', '000001', 'kkk0001'), ('NC', '000002', NULL)");
  c.execute("INSERT INTO titemvenda (Placa) VALUES ('kkk0001')");
  c.execute("UPDATE tusuario SET BiometriaDedo = 2 WHERE Nome = 'VORLEN'");
  sobe();
  EXPECT_EQ(coluna("SELECT Placa FROM tveic ORDER BY Controle"), (V{"ABC-1234", "XYZ-9876", "BRA2E19"}));
  EXPECT_EQ(coluna("SELECT Placa FROM tvenda ORDER BY Controle"), (V{"KKK-0001", "<NULL>"}));
  EXPECT_EQ(coluna("SELECT Placa FROM titemvenda"), V{"KKK-0001"});
  EXPECT_EQ(ini, V{"Leitor Biometrico|Digital|DigitalPersona"});
  EXPECT_EQ(ctx.LeitorBimetricoDigital, "DigitalPersona");

  // Without an enrolled finger nothing is written.
  ctx.LeitorBimetricoDigital.clear();
  ini.clear();
  c.execute("UPDATE tusuario SET BiometriaDedo = NULL");
  c.execute("UPDATE tmanu SET Versao = '1.0.2.68'");
  sobe();
  EXPECT_TRUE(ini.empty());
  EXPECT_TRUE(ctx.LeitorBimetricoDigital.empty());
}

TEST_F(Passos, BranchAndTelemarketingServersGetTheirPorts) {
  secrets::setKeyFile(programa / "vorlen.key");
  emVersao("1.0.1.90");
  c.execute("INSERT INTO tfilial (Nome, Porta) VALUES ('MATRIZ', 3307)");
  c.execute("INSERT INTO ttelemarketing (Nome, Porta, Senha) VALUES ('CENTRAL', 3306, 'velha')");
  ctx.senhaTelemarketing = "tele-2017";
  sobe();
  EXPECT_EQ(coluna("SELECT Porta FROM tfilial"), V{"3306"});
  EXPECT_EQ(coluna("SELECT Porta FROM ttelemarketing"), V{"3310"});
  const auto senha = coluna("SELECT Senha FROM ttelemarketing")[0];
  EXPECT_TRUE(secrets::isSealed(senha));
  EXPECT_EQ(secrets::open(senha).value_or(""), "tele-2017");
  // An installation without the setting leaves the servers' passwords alone.
  c.execute("UPDATE ttelemarketing SET Senha = 'propria'");
  c.execute("UPDATE tmanu SET Versao = '1.0.1.90'");
  ctx.senhaTelemarketing.clear();
  sobe();
  EXPECT_EQ(coluna("SELECT Senha FROM ttelemarketing"), V{"propria"});
}

TEST_F(Passos, SeedRowsOfTheTablesTheChainCreates) {
  emVersao("1.0.3.77");
  EXPECT_EQ(coluna("SELECT CONCAT(Origem, ' ', Descricao) FROM tcotacaovendadesc ORDER BY Controle"),
            (V{"L Verde: uma ou mais cotações realizadas pela loja local",
               "T Azul claro: uma ou mais cotações realizadas pelo telemarketing",
               "F Azul escuro: uma ou mais cotações realizadas por qualquer uma das filiais",
               "O Amarelo: duas ou mais cotações realizadas a partir de origens diferentes"}));
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Controle, Codigo, Nome, Padrao, DescontarHoras) FROM "
                   "tpontoclassificacaojornada ORDER BY Controle"),
            (V{"1 100 Trabalho normal S N", "2 101 Falta Não Abonada N S", "3 102 Falta Abonada N N",
               "4 103 Licença Saúde N N", "5 105 Banco de Horas N N", "6 106 Folga Não Remunerada N S",
               "7 107 Folga Remunerada N N", "8 108 Férias N N", "9 109 Suspensão N S",
               "10 110 Suspensão Governo N N"}));
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Tipo, Codigo, Nome, TipoTrabalho, CargaHoraria, Entrada01, Saida01, "
                   "Entrada02, Saida02, HoraInicioJornada, HoraFimJornada) FROM tpontohorario ORDER BY Controle"),
            (V{"F 0001 Comercial N 08:00:00 08:00:00 12:00:00 14:00:00 18:00:00 08:00:00 18:00:00",
               "F 0002 Sábado N 04:00:00 08:00:00 12:00:00 08:00:00 12:00:00", "F 0003 Domingo F",
               "F 0004 Feriado F"}));
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Controle, Nome, DescontoHoraDia, DescontoDSR, "
                   "IFNULL(CodigoHorarioDomingo, '-'), CodigoHorarioSegunda, CodigoHorarioSexta, "
                   "IFNULL(CodigoHorarioSabado, '-')) FROM tpontoescala ORDER BY Controle"),
            (V{"1 ADMINISTRAÇÃO 08:00:00 08:00:00 - 0001 0001 -", "2 OPERACIONAL T1 08:00:00 08:00:00 - 0001 0001 0002"}));
  // Cycle 1 of the cash desk, opened by the first user of the first full-access role on
  // the fixed day (no cash entry).
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Controle, UsuarioAbertura, DataAbertura, HoraAbertura, Status) FROM "
                   "tcaixaabertfecham"),
            V{"1 1 2018-08-28 14:00:00 Aberto"});

  // A database created from the template gets the same rows once, right after creation.
  const std::string nome = testing_support::uniqueDatabaseName("vs");
  const auto dump = programa / "modelo.sql";
  testing_support::writeFile(dump, app::ScriptModelo());
  db::Connection srv;
  srv.connect(testing_support::testServer());
  ASSERT_TRUE(app::CriaBancoDados(srv, nome, dump)) << boxes.lastText();
  for (const char* t : {"tcotacaovendadesc", "tpontoclassificacaojornada", "tpontohorario", "tpontoescala",
                        "tfaixacontrole", "tmodem", "tramonegocio", "tpapel"}) {
    const std::string q = "SELECT COUNT(*) FROM " + std::string(t);
    EXPECT_EQ(srv.query(q)[0].at(0).asString(), c.query(q)[0].at(0).asString()) << t;
  }
  // But no cash cycle: the new database's desk is closed, not open since the fixed day.
  EXPECT_EQ(srv.query("SELECT COUNT(*) FROM tcaixaabertfecham")[0].at(0).asString(), "0");
  const auto admin = srv.query("SELECT Senha FROM tusuario WHERE Nome = 'ADMIN'");
  ASSERT_EQ(admin.size(), 1u);
  EXPECT_TRUE(acesso::VerificaSenha(acesso::SenhaFabrica(), admin[0]["Senha"].asString()).confere);
  srv.execute("DROP DATABASE " + db::quoteIdentifier(nome));
}

TEST_F(Passos, SettingsAreReDescribedAndReKeyed) {
  emVersao("1.0.1.86");
  c.execute("UPDATE tconfiguracao SET Descricao = 'antiga' WHERE Configuracao = 'RelatorioVendaDiaTotalMoProd'");
  // Row 92 of an installation numbered by the whole chain: the branch module's key of
  // the default salesperson under its first name.
  c.execute("DELETE FROM tconfiguracao WHERE Configuracao = 'FilialCompNotaComplementarVendedorPadrao'");
  c.execute("DELETE FROM tconfiguracao WHERE Controle = 92");
  c.execute("INSERT INTO tconfiguracao (Controle, Modulo, Descricao, Configuracao, Definicao) VALUES "
            "(92, 'Gerenciamento de Filiais', 'Vendedor padrão', 'FilialCompNotaComplementarVendPadrao', '12')");
  sobe();
  EXPECT_EQ(coluna("SELECT Descricao FROM tconfiguracao WHERE Configuracao = 'RelatorioVendaDiaTotalMoProd'"),
            V{"Mostrar o total de mão de obra e de produtos no relatorio de vendas do dia"});
  EXPECT_EQ(coluna("SELECT CONCAT(Controle, ' ', Definicao) FROM tconfiguracao WHERE "
                   "Configuracao = 'FilialCompNotaComplementarVendedorPadrao'"),
            V{"92 12"});
  EXPECT_TRUE(c.query("SELECT 1 FROM tconfiguracao WHERE Configuracao = 'FilialCompNotaComplementarVendPadrao'").empty());

  // A row 92 of another module is left as it is.
  c.execute("UPDATE tconfiguracao SET Configuracao = 'OutraChave', Modulo = 'Relatorios' WHERE Controle = 92");
  c.execute("UPDATE tmanu SET Versao = '1.0.2.2'");
  sobe();
  EXPECT_EQ(coluna("SELECT Configuracao FROM tconfiguracao WHERE Controle = 92"), V{"OutraChave"});
}

TEST_F(Passos, DocumentsOfTheOldNumberingMoveToTheirOrigins) {
  emVersao("1.0.1.54");
  // Purchases, their items, receivables and payables numbered by their fiscal documents.
  c.execute("DROP TABLE IF EXISTS tcompras");  // the old layouts of that version
  c.execute("CREATE TABLE tcompras (Controle int auto_increment unique, Documento char(4), Numero varchar(9), "
            "DocFiscal char(5), NumFiscal varchar(9))");
  c.execute("DROP TABLE IF EXISTS titemcompra");
  c.execute("CREATE TABLE titemcompra (Controle int auto_increment unique, Documento char(4), Numero varchar(9))");
  c.execute("DROP TABLE IF EXISTS tcontasr");  // the old layout of that version
  c.execute("CREATE TABLE tcontasr (Controle int auto_increment unique, Documento char(3), Numero varchar(9), "
            "DocOrigem char(3), NumOrigem varchar(9))");
  c.execute("DROP TABLE IF EXISTS tcontasp");  // the old layout of that version
  c.execute("CREATE TABLE tcontasp (Controle int auto_increment unique, Documento char(4), Numero varchar(9), "
            "DocOrigem char(3), NumOrigem varchar(9), Valor decimal(10,2), Total decimal(10,2))");
  c.execute("INSERT INTO tcompras (Documento, Numero) VALUES ('NF-E', '000123'), ('NF-E', '000777')");
  c.execute("INSERT INTO titemcompra (Documento, Numero) VALUES ('NF-E', '000123'), ('NF-E', '000777'), "
            "('NF-E', '000777')");
  c.execute("INSERT INTO tcontasr (Documento, Numero) VALUES ('NC', '000045'), ('NC', '000046')");
  c.execute("INSERT INTO tcontasp (Documento, Numero, Valor) VALUES ('NF-E', '000777', 150.25)");
  sobe();
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Documento, Numero, DocFiscal, NumFiscal) FROM tcompras ORDER BY Controle"),
            (V{"COM 000001 NF-E 000123", "COM 000002 NF-E 000777"}));
  EXPECT_EQ(coluna("SELECT CONCAT(Documento, Numero) FROM titemcompra ORDER BY Controle"),
            (V{"COM000001", "COM000002", "COM000002"}));
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Documento, Numero, DocOrigem, NumOrigem) FROM tcontasr ORDER BY Controle"),
            (V{"CR 000001 NC 000045", "CR 000002 NC 000046"}));
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Documento, Numero, DocOrigem, NumOrigem) FROM tcontasp"),
            V{"CP 000001 COM 000002"});
}

TEST_F(Passos, SalesWithSeveralFiscalKindsBecomeMixedAndMaintenanceDatesMoveToWorkingDays) {
  emVersao("1.0.3.12");
  c.execute("DROP TABLE IF EXISTS tvenda");  // the old layout of that version
  c.execute("CREATE TABLE tvenda (Controle int auto_increment unique, Documento char(3), Numero varchar(6), "
            "DocFiscal varchar(5), NumFiscal varchar(9))");
  c.execute("DROP TABLE IF EXISTS titemvenda");  // the old layout of that version
  c.execute("CREATE TABLE titemvenda (Controle int auto_increment unique, Agendamento date)");
  c.execute("DROP TABLE IF EXISTS tarquivofiscal");  // the old layout of that version
  c.execute("CREATE TABLE tarquivofiscal (Controle int auto_increment unique, DocOrigem char(3), NumOrigem varchar(6), "
            "DocFiscal varchar(5), NumFiscal varchar(9))");
  c.execute("INSERT INTO tvenda (Documento, Numero, DocFiscal, NumFiscal) VALUES "
            "('NC', '000001', 'NF-E', '000000010'), ('NC', '000002', 'NF-E', '000000011'), "
            "('NC', '000003', 'MIXTO', 'MIXTO'), ('NC', '000004', 'NFS-E', '5')");
  c.execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal) VALUES "
            "('NC', '000001', 'NFS-E'), ('NC', '000001', 'NF-E'), ('NC', '000001', 'NFS-E'), "
            "('NC', '000002', 'NF-E'), ('NC', '000003', 'NF-E'), ('NC', '000003', 'NFC-E'), "
            "('NC', '000004', 'NFS-E'), ('NC', '000004', 'NF-E')");
  // A Sunday two weeks ahead, and a day already past.
  rtl::Date domingo = rtl::Date::today().addDays(14);
  while (domingo.isoDayOfWeek() != 7) domingo = domingo.addDays(1);
  const rtl::Date passado = rtl::Date::today().addDays(-10);
  c.execute("INSERT INTO titemvenda (Agendamento) VALUES (:pA), (:pB), (NULL)", {{"pA", domingo}, {"pB", passado}});
  sobe();
  EXPECT_EQ(coluna("SELECT CONCAT(DocFiscal, '|', NumFiscal) FROM tvenda ORDER BY Controle"),
            (V{"MIXTO|NFS-E NF-E", "NF-E|000000011", "MIXTO|NF-E NFC-E", "NFS-E|5"}));
  EXPECT_EQ(coluna("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                   "AND TABLE_NAME = 'tvenda' AND COLUMN_NAME = 'NumFiscal'"),
            V{"16"});
  // The sales and vehicles are queued for the cloud.
  EXPECT_EQ(coluna("SELECT CONCAT(Tabela, ' ', Item, ' ', Acao) FROM texportageral WHERE Tabela = 'tvenda' "
                   "ORDER BY Controle"),
            (V{"tvenda NC000001 I", "tvenda NC000002 I", "tvenda NC000003 I", "tvenda NC000004 I"}));
  EXPECT_EQ(coluna("SELECT Agendamento FROM titemvenda ORDER BY Controle"),
            (V{rtl::toIsoText(lib::RetornaProximoDiaUtil(domingo)), rtl::toIsoText(passado), "<NULL>"}));
}

TEST_F(Passos, PaymentTypesSatRowsCounterSalesAndLastSaleDates) {
  emVersao("1.0.1.20");
  // Payment types under their first name, payment lines, SAT rows by code, counter sales
  // in their own tables and sold items of an installation of that version.
  c.execute("DROP TABLE IF EXISTS ttipopagamento");  // that version named it ttipovenda
  c.execute("CREATE TABLE ttipovenda (Controle int auto_increment unique, Nome varchar(30), Janela varchar(10), "
            "MeioPgtFiscal varchar(20))");
  c.execute("INSERT INTO ttipovenda (Nome, Janela) VALUES ('DINHEIRO', 'NãO'), ('BOLETO', 'SIM')");
  c.execute("DROP TABLE IF EXISTS trecebimento");  // the old layout of that version
  c.execute("CREATE TABLE trecebimento (Controle int auto_increment unique, Documento char(3))");
  c.execute("INSERT INTO trecebimento (Documento) VALUES (NULL), ('XX')");
  // tsat as that version left it (its declared shape comes later).
  c.execute("DROP TABLE IF EXISTS tsat");
  c.execute("CREATE TABLE tsat (Controle int auto_increment unique, Modelo char(1), Versao varchar(10))");
  c.execute("INSERT INTO tsat (Modelo, Versao) VALUES ('2', '0.07'), ('0', NULL)");
  c.execute("DROP TABLE IF EXISTS tvenda");  // the old layout of that version
  c.execute("CREATE TABLE tvenda (Controle int auto_increment unique, Documento char(3), Numero varchar(6), "
            "Total decimal(12,2))");
  c.execute("DROP TABLE IF EXISTS tbalc");  // the counter sales as the chain's copy leaves them
  c.execute("CREATE TABLE tbalc LIKE tvenda");
  c.execute("DROP TABLE IF EXISTS titemvenda");  // the old layout of that version
  c.execute("CREATE TABLE titemvenda (Controle int auto_increment unique, Documento char(3), Numero varchar(6), "
            "Produto int, Data date)");
  c.execute("DROP TABLE IF EXISTS titembalc");
  c.execute("CREATE TABLE titembalc LIKE titemvenda");
  c.execute("DROP TABLE IF EXISTS tproduto");  // the old layout of that version
  c.execute("CREATE TABLE tproduto (Controle int auto_increment unique, DataUltimaVenda date)");
  c.execute("INSERT INTO tproduto (DataUltimaVenda) VALUES (NULL), (NULL)");
  c.execute("INSERT INTO tvenda (Documento, Numero, Total) VALUES ('NC', '000001', 10.50)");
  c.execute("INSERT INTO titemvenda (Documento, Numero, Produto, Data) VALUES ('NC', '000001', 1, '2019-03-01'), "
            "('NC', '000001', 1, '2019-05-02')");
  c.execute("INSERT INTO tbalc (Documento, Numero, Total) VALUES ('BC', '000001', 99.99), ('BC', '000002', 0.01)");
  c.execute("INSERT INTO titembalc (Documento, Numero, Produto, Data) VALUES ('BC', '000002', 2, '2019-04-04')");
  sobe();
  EXPECT_TRUE(c.query("SHOW TABLES LIKE 'ttipovenda'").empty());
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Nome, Janela, MeioPgtFiscal) FROM ttipopagamento ORDER BY Controle"),
            (V{"DINHEIRO NENHUM OUTROS", "BOLETO CONTAS OUTROS"}));
  EXPECT_EQ(coluna("SELECT Documento FROM trecebimento ORDER BY Controle"), (V{"NC", "NC"}));
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Modelo, Versao) FROM tsat ORDER BY Controle"),
            (V{"satDinamico_stdcall 0,07", "satDinamico_stdcall 0,07"}));
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Controle, Documento, Numero, Total) FROM tvenda ORDER BY Controle"),
            (V{"1 NC 000001 10.50", "2 BC 000001 99.99", "3 BC 000002 0.01"}));
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', Documento, Numero, Produto) FROM titemvenda ORDER BY Controle"),
            (V{"NC 000001 1", "NC 000001 1", "BC 000002 2"}));
  EXPECT_EQ(coluna("SELECT IFNULL(DataUltimaVenda, '-') FROM tproduto ORDER BY Controle"), (V{"2019-05-02", "-"}));
}

TEST_F(Passos, AFailedAdminSeedShowsItsBoxAndIsSeededAtTheNextStart) {
  emVersao("1.0.1.72");
  c.execute("DELETE FROM tusuario");
  c.execute("DELETE FROM tpapel");
  c.execute("CREATE TRIGGER recusa BEFORE INSERT ON tusuario FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'usuario recusado'");
  auto r = app::AtualizaBancoDados(ctx);
  EXPECT_TRUE(r.encerrar);
  EXPECT_EQ(coluna("SELECT Versao FROM tmanu"), V{"1.0.1.72"});
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.lastText(), ui::errorText("cadastrar usuario ADMIN", "usuario recusado"));
  EXPECT_TRUE(c.query("SELECT 1 FROM tpapel").empty());  // the role went back with the step

  c.execute("DROP TRIGGER recusa");
  boxes.clear();
  sobe();
  EXPECT_EQ(coluna("SELECT Nome FROM tusuario ORDER BY Controle"), (V{"ADMIN", "VORLEN"}));
}

TEST_F(Passos, OnlyTheServerErrorsThatSayTheWorkIsDoneAreToleratedByAGuardedAction) {
  c.execute("CREATE TABLE t1 (Controle int, Nome varchar(10), UNIQUE KEY u (Controle))");
  c.execute("INSERT INTO t1 VALUES (1, 'A')");
  struct Caso {
    const char* sql;
    bool toleravel;
  };
  const Caso casos[] = {
      {"ALTER TABLE t1 ADD Nome varchar(10)", true},          // the column exists
      {"CREATE TABLE t1 (x int)", true},                      // the table exists
      {"DROP TABLE sumida", true},                            // already dropped
      {"ALTER TABLE t1 ADD UNIQUE KEY u (Nome)", true},       // the index exists
      {"INSERT INTO t1 VALUES (1, 'B')", true},               // the seed row is there
      {"ALTER TABLE t1 DROP COLUMN Sumida", true},            // the column is gone
      {"UPDATE sumida SET x = 1", false},                     // a table that is not there
      {"UPDATE t1 SET Sumida = 1", false},                    // a column that is not there
      {"INSERT INTO t1 VALUES ('x', 'y', 'z')", false},       // a wrong statement
  };
  for (const auto& k : casos) {
    try {
      c.execute(k.sql);
      ADD_FAILURE() << k.sql << " did not fail";
    } catch (const db::Error& e) {
      EXPECT_EQ(app::passos::ErroToleravel(e), k.toleravel) << k.sql << ": " << e.code() << " " << e.what();
    }
  }
  EXPECT_FALSE(app::passos::ErroToleravel(std::runtime_error("sem servidor")));
}

TEST_F(Passos, SupplierCreditsTakeTheFiscalDocumentOfTheirOrigin) {
  emVersao("1.0.3.44");
  c.execute("DROP TABLE IF EXISTS tcompras");  // the old layouts of that version
  c.execute("CREATE TABLE tcompras (Controle int auto_increment unique, Documento char(3), Numero varchar(6), "
            "DocFiscal varchar(5), NumFiscal varchar(9))");
  c.execute("DROP TABLE IF EXISTS tcompl");
  c.execute("CREATE TABLE tcompl LIKE tcompras");
  c.execute("DROP TABLE IF EXISTS tcreditor");
  c.execute("CREATE TABLE tcreditor (Controle int auto_increment unique, DocOrigem char(3), NumOrigem varchar(6), "
            "DocFiscal varchar(5), NumFiscal varchar(9))");
  c.execute("INSERT INTO tcompras (Documento, Numero, DocFiscal, NumFiscal) VALUES ('COM', '000001', 'NF-E', '000000123')");
  c.execute("INSERT INTO tcompl (Documento, Numero, DocFiscal, NumFiscal) VALUES ('CPT', '000004', 'NF-E', '000000987')");
  c.execute("INSERT INTO tcreditor (DocOrigem, NumOrigem) VALUES ('COM', '000001'), ('CPT', '000004'), ('CR', '000009')");
  sobe();
  EXPECT_EQ(coluna("SELECT CONCAT_WS(' ', DocOrigem, NumOrigem, DocFiscal, NumFiscal) FROM tcreditor ORDER BY Controle"),
            (V{"COM 000001 NF-E 000000123", "CPT 000004 NF-E 000000987", "CR 000009"}));
}

TEST_F(Passos, AStepThatFailsStopsTheChainLeavesNothingOfItsDataAndRunsAgainAtTheNextStart) {
  emVersao("1.0.2.69");
  c.execute("DROP TABLE IF EXISTS tvenda");  // the old layout of that version
  c.execute("CREATE TABLE tvenda (Controle int auto_increment unique, Placa varchar(8))");
  c.execute("INSERT INTO tveic (Placa) VALUES ('abc1234')");
  c.execute("INSERT INTO tvenda (Placa) VALUES ('abc1234')");
  c.execute("CREATE TRIGGER recusa BEFORE UPDATE ON tvenda FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'venda bloqueada'");
  auto r = app::AtualizaBancoDados(ctx);
  EXPECT_TRUE(r.encerrar);
  EXPECT_EQ(r.versao, "1.0.2.69");
  EXPECT_EQ(coluna("SELECT Versao FROM tmanu"), V{"1.0.2.69"});
  EXPECT_EQ(boxes.lastText(), ui::errorText("atualizar o banco de dados para a versão 1.0.2.70", "venda bloqueada"));
  EXPECT_EQ(coluna("SELECT Placa FROM tveic"), V{"abc1234"});  // the step's first statement was undone
  // The settings are not read into the data module after a failed chain.
  EXPECT_TRUE(r.configuracoes.TipoSistema.empty());

  c.execute("DROP TRIGGER recusa");
  boxes.clear();
  sobe();
  EXPECT_EQ(coluna("SELECT Placa FROM tveic"), V{"ABC-1234"});
  EXPECT_EQ(coluna("SELECT Placa FROM tvenda"), V{"ABC-1234"});
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Passos, AFailingActionGuardedWithAMessageEndsTheProgramWithItsSupportBox) {
  emVersao("1.0.3.71");
  // A maintenance date the server refuses to move.
  c.execute("DROP TABLE IF EXISTS titemvenda");  // the old layout of that version
  c.execute("CREATE TABLE titemvenda (Controle int auto_increment unique, Agendamento date)");
  rtl::Date domingo = rtl::Date::today().addDays(7);
  while (domingo.isoDayOfWeek() != 7) domingo = domingo.addDays(1);
  c.execute("INSERT INTO titemvenda (Agendamento) VALUES (:pA)", {{"pA", domingo}});
  c.execute("CREATE TRIGGER recusa BEFORE UPDATE ON titemvenda FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'agenda bloqueada'");
  auto r = app::AtualizaBancoDados(ctx);
  EXPECT_TRUE(r.encerrar);
  EXPECT_EQ(coluna("SELECT Versao FROM tmanu"), V{"1.0.3.71"});
  ASSERT_EQ(boxes.boxes().size(), 1u);  // its own box only
  EXPECT_EQ(boxes.lastText(),
            "Ação: Tentativa de atualizar a data de agendamento.\n\nErro: agenda bloqueada\n\nSuporte:\n\n"
            "(11) 4000-0000 WhatsApp e ligações.\n(11) 4000-0001 WhatsApp e ligações.\n\n"
            "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.");
}

// The last step brings every declared table to its shape and passes over nothing: a
// unique key the data refuses stops the chain with the box and the version stays, so the
// next start, after the data is mended, applies the rest; a price column kept as a whole
// number takes its declared type.
TEST_F(Passos, TheLastStepStopsOnARefusedKeyAndConvertsAColumnOfAnotherType) {
  emVersao("1.0.3.76");
  c.execute("DROP INDEX Sequencia ON tnumerosequencia");
  c.execute("INSERT INTO tnumerosequencia (Tabela, Coluna, Documento, Numero) VALUES "
            "('tvenda', 'Numero', 'NC', 7), ('tvenda', 'Numero', 'NC', 9)");
  c.execute("ALTER TABLE tproduto MODIFY COLUMN Custo int");
  c.execute("INSERT INTO tproduto (Controle, Produto, Custo) VALUES (5, 'CORREIA', 12)");
  const auto custo = [&] {
    return coluna("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                  "TABLE_NAME = 'tproduto' AND COLUMN_NAME = 'Custo'");
  };

  auto r = app::AtualizaBancoDados(ctx);
  EXPECT_TRUE(r.encerrar);
  EXPECT_EQ(coluna("SELECT Versao FROM tmanu"), V{"1.0.3.76"});
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.shownContaining("atualizar o banco de dados para a versão 1.0.3.77")) << boxes.lastText();
  EXPECT_TRUE(boxes.shownContaining("Duplicate entry")) << boxes.lastText();

  // The data mended, the next start finishes the step.
  c.execute("DELETE FROM tnumerosequencia WHERE Numero = 7");
  boxes.clear();
  sobe();
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.lastText();
  EXPECT_EQ(custo(), V{"decimal(12,2)"});
  EXPECT_EQ(coluna("SELECT Custo FROM tproduto WHERE Controle = 5"), V{"12.00"});
  EXPECT_TRUE(schema::differences(c, schema::tables()).empty());
  EXPECT_THROW(c.execute("INSERT INTO tnumerosequencia (Tabela, Coluna, Documento, Numero) VALUES "
                         "('tvenda', 'Numero', 'NC', 10)"),
               db::Error);
}

// A database of the version before the product search index: products but no index
// table and no triggers. The last step creates both and indexes the products already
// there, so the narrowed search finds them; later writes are kept by the triggers.
TEST_F(Passos, TheProductsOfAnOlderDatabaseGetTheirSearchIndexAtTheUpgrade) {
  emVersao("1.0.3.76");
  for (const char* g : {"tproduto_trigrama_ai", "tproduto_trigrama_au", "tproduto_trigrama_ad"})
    c.execute(std::string("DROP TRIGGER ") + g);
  c.execute("DROP TABLE tprodutotrigrama");
  // Its products table dates from another default character set.
  c.execute("ALTER TABLE tproduto CONVERT TO CHARACTER SET latin1 COLLATE latin1_swedish_ci");
  c.execute("INSERT INTO tproduto (Controle, Produto, CodigoBarras, Local) VALUES (41, 'Rolamento Cubo', "
            "'7890000000411', 'B2'), (42, 'TERMINAL DIREÇÃO', NULL, 'PRATELEIRA')");
  EXPECT_FALSE(produtos::TrigramasDisponiveis(c));
  sobe();
  EXPECT_TRUE(produtos::TrigramasDisponiveis(c));
  EXPECT_EQ(coluna("SELECT COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                   "TABLE_NAME = 'tprodutotrigrama' AND COLUMN_NAME = 'Trigrama'"),
            V{"latin1_swedish_ci"});
  const auto acha = [&](const std::string& col, const std::string& texto) {
    db::Params p{{"pP", "%" + texto + "%"}};
    const std::string f = produtos::FiltroTrigramas({col}, texto, p);
    return coluna_("SELECT Controle FROM tproduto WHERE " + (f.empty() ? "" : f + " AND ") + "tproduto." + col +
                       " LIKE :pP",
                   p);
  };
  EXPECT_EQ(acha("Produto", "ROLAMENTO"), V{"41"});
  EXPECT_EQ(acha("Produto", "DIRECAO"), V{"42"});
  EXPECT_EQ(acha("CodigoBarras", "0411"), V{"41"});
  EXPECT_EQ(acha("Local", "TELEIRA"), V{"42"});
  // Under this collation Y and Ü are one letter; the index compares them so too.
  c.execute("UPDATE tproduto SET Local = 'MÜLLER' WHERE Controle = 41");
  EXPECT_EQ(acha("Local", "MYL"), V{"41"});
  // 12 runs of three in "Rolamento Cubo", 7 distinct ones in the bar code, 4 in "MÜLLER",
  // none in the two-digit key.
  EXPECT_EQ(coluna("SELECT COUNT(*) FROM tprodutotrigrama WHERE Produto = 41"), V{"23"});
  c.execute("UPDATE tproduto SET Produto = 'ROLAMENTO RODA' WHERE Controle = 41");
  EXPECT_EQ(acha("Produto", "RODA"), V{"41"});
  EXPECT_EQ(acha("Produto", "CUBO"), V{});
}

}  // namespace
