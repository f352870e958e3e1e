// The contract record: the save's checks, its write and read back, the list's choices and
// the monthly rate adjustment.
#include <gtest/gtest.h>

#include "BaseContrato.h"

namespace {

using contratos::DadosContrato;

// Fixture of the contract record's tests. They start from the record of valido() or from rows made
// by the base class's helpers, and pass hoje_ wherever a check or a list depends on the current
// day.
class Contrato : public BaseContrato {
 protected:
  // A record the checks accept as it stands, so a case that spoils one field gets that field's
  // message and no other. The registration code agrees with the rest: number 000007 followed by
  // 10/06/2026 gives 00000710062026.
  DadosContrato valido() {
    DadosContrato d;
    d.cliente = "CLIENTE";
    d.clienteControle = cli_;
    d.numero = "000007";
    d.data = {2026, 6, 10};
    d.codigoRegistro = "00000710062026";
    d.frequencia = "Mensal";
    d.duracao = "Indeterminada";
    d.valor = "150,00";
    d.vendedor = 1;
    d.tipoPagamento = dinheiro_;
    d.dataProxRec = {2026, 7, 5};
    return d;
  }
  // A fixed day, on which the verdicts about past years and the list's \"this month\" depend. With
  // the real date, the cases with a term in 2026 would turn around in time.
  const rtl::Date hoje_{2026, 6, 15};
};

// Each case takes a fresh valid record, changes it and expects one message, or none. What MesAno
// must hold depends on the frequency: month and year for a monthly contract, the year alone for a
// yearly one, so 06/2027 is refused there.
TEST_F(Contrato, TheSaveChecksRefuseInTheirOrder) {
  struct Caso {
    const char* nome;
    std::function<void(DadosContrato&)> muda;
    const char* mensagem;  // nullptr: accepted
  };
  const std::vector<Caso> casos{
      {"valido", [](DadosContrato&) {}, nullptr},
      {"sem cliente", [](DadosContrato& d) { d.clienteControle = 0; }, "O Cliente tem que ser preenchido."},
      {"numero de 5", [](DadosContrato& d) { d.numero = "00007"; }, "O Numero tem que ter 6 numeros."},
      {"codigo curto", [](DadosContrato& d) { d.codigoRegistro = "0000071006202"; },
       "O Codigo de Registro tem que ter 14 numeros."},
      {"sem proximo", [](DadosContrato& d) { d.dataProxRec = {}; },
       "A Data do proximo recebimento tem que ser preenchida."},
      {"sem frequencia", [](DadosContrato& d) { d.frequencia.clear(); }, "A Frequencia tem que ser preenchida."},
      {"sem duracao", [](DadosContrato& d) { d.duracao.clear(); }, "A Duração tem que ser preenchida."},
      {"mes 13", [](DadosContrato& d) { d.duracao = "Definida"; d.mesAno = "13/2030"; },
       "Mês/Ano inválido, digite novamente."},
      {"mes 00", [](DadosContrato& d) { d.duracao = "Definida"; d.mesAno = "00/2030"; },
       "Mês/Ano inválido, digite novamente."},
      {"ano 0000", [](DadosContrato& d) { d.duracao = "Definida"; d.mesAno = "06/0000"; },
       "Mês/Ano inválido, digite novamente."},
      {"ano passado ativo", [](DadosContrato& d) { d.duracao = "Definida"; d.mesAno = "06/2020"; },
       "Mês/Ano inválido, digite novamente."},
      {"ano passado inativo", [](DadosContrato& d) { d.duracao = "Definida"; d.mesAno = "06/2020"; d.ativo = false; },
       nullptr},
      {"termo mensal", [](DadosContrato& d) { d.duracao = "Definida"; d.mesAno = "12/2026"; }, nullptr},
      {"anual passado", [](DadosContrato& d) { d.frequencia = "Anual"; d.duracao = "Definida"; d.mesAno = "2025"; },
       "Ano inválido, digite novamente."},
      {"anual 7", [](DadosContrato& d) { d.frequencia = "Anual"; d.duracao = "Definida"; d.mesAno = "06/2027"; },
       "Ano inválido, digite novamente."},
      {"anual", [](DadosContrato& d) { d.frequencia = "Anual"; d.duracao = "Definida"; d.mesAno = "2026"; }, nullptr},
      {"sem valor", [](DadosContrato& d) { d.valor.clear(); }, "O Valor tem que ser preenchido."},
      {"valor zero", [](DadosContrato& d) { d.valor = "0,00"; }, "O Valor tem que ser maior que 0."},
      {"valor com pontos", [](DadosContrato& d) { d.valor = "1.234,56"; }, nullptr},
      {"sem vendedor", [](DadosContrato& d) { d.vendedor = 0; }, "O Vendedor tem que ser preenchido."},
      {"sem tipo", [](DadosContrato& d) { d.tipoPagamento = 0; }, "O Tipo de Pagamento tem que ser preenchido."},
  };
  for (const auto& k : casos) {
    DadosContrato d = valido();
    k.muda(d);
    const auto r = contratos::ConfereContrato(d, hoje_);
    // Acceptance comes back as an empty optional and is written as a word on both sides, so that
    // one comparison serves both outcomes and no null pointer is compared as text.
    EXPECT_EQ(r ? r->mensagem : "aceito", k.mensagem ? k.mensagem : "aceito") << k.nome;
  }
}

// A monthly contract falls due on the 5th of the following month, whatever its own day, and
// December moves into the next year. A yearly one keeps its day, except that 29/02/2024 becomes
// 28/02/2025.
TEST_F(Contrato, ANewContractsCodeAndNextDueDateFollowItsNumberDateAndFrequency) {
  EXPECT_EQ(contratos::CodigoRegistro("000041", {2026, 3, 7}), "00004107032026");
  EXPECT_EQ(contratos::ProximoRecebimento("Mensal", {2026, 3, 7}), (rtl::Date{2026, 4, 5}));
  EXPECT_EQ(contratos::ProximoRecebimento("Mensal", {2026, 12, 20}), (rtl::Date{2027, 1, 5}));
  EXPECT_EQ(contratos::ProximoRecebimento("Anual", {2024, 2, 29}), (rtl::Date{2025, 2, 28}));
  // A frequency with no rule of its own gives no date at all, not a guessed one.
  EXPECT_FALSE(contratos::ProximoRecebimento("Acordo", {2026, 3, 7}));
}

TEST_F(Contrato, TheRowIsWrittenAsShownWithEmptyValuesNullAndReadBack) {
  DadosContrato d = valido();
  d.valor = "1.234,56";
  d.obs = "linha ' com aspas";
  // Key 0 inserts a row and returns its new key; any other key alters that row and returns the
  // same key, as the second save below shows.
  const auto k = contratos::GravaContrato(c(), d, 0);
  // The amount typed as 1.234,56 is stored as 1234.56, and the empty term and last receipt as
  // NULL. An active contract has NULL in Ativo too, so a query must not look for a value there.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Numero, Valor, IFNULL(MesAno, 'NULL'), IFNULL(DataUltRec, 'NULL'), "
                  "DataProxRec, IFNULL(Ativo, 'NULL'), Obs) FROM tcontrato WHERE Controle = :pC",
                  {{"pC", k}}),
            "CTR|000007|1234.56|NULL|NULL|2026-07-05|NULL|linha ' com aspas");
  // Altered: inactive, a defined term, the remarks emptied (NULL) and the last receipt set.
  d.ativo = false;
  d.duracao = "Definida";
  d.mesAno = "12/2026";
  d.obs.clear();
  d.dataUltRec = {2026, 6, 5};
  EXPECT_EQ(contratos::GravaContrato(c(), d, k), k);
  const auto l = contratos::LeContrato(c(), k);
  ASSERT_TRUE(l);
  EXPECT_FALSE(l->ativo);
  EXPECT_EQ(l->mesAno, "12/2026");
  // Read back with the decimal comma but without the thousands point, so the text is not the one
  // typed though the amount is.
  EXPECT_EQ(l->valor, "1234,56");
  EXPECT_EQ(l->dataUltRec, (rtl::Date{2026, 6, 5}));
  EXPECT_EQ(campo("SELECT IFNULL(Obs, 'NULL') FROM tcontrato WHERE Controle = :pC", {{"pC", k}}), "NULL");
  // An unknown key is an ordinary answer when reading, an empty result. When saving it is an
  // error: the alteration throws and does not insert a new row.
  EXPECT_FALSE(contratos::LeContrato(c(), k + 100));
  EXPECT_THROW(contratos::GravaContrato(c(), d, k + 100), std::runtime_error);
}

// A contract counts as in use once a receivable names it in Recorrente. The receivable is first
// created without that link, so it is the link that makes the difference.
TEST_F(Contrato, AContractWithAReceivableIsInUse) {
  const auto k = contrato("100,00", "2026-07-05", dinheiro_, "00000110032025");
  EXPECT_FALSE(contratos::ContratoEmUso(c(), k));
  const auto r = receber(0, "000900");
  c().execute("UPDATE tcontasr SET Recorrente = :pK WHERE Controle = :pC", {{"pK", k}, {"pC", r}});
  EXPECT_TRUE(contratos::ContratoEmUso(c(), k));
}

TEST_F(Contrato, TheListFollowsTheFieldPeriodBasisAndStatusChoices) {
  c().execute("UPDATE tcli SET Nome = 'JOAO DA SILVA', NomeFantasia = 'OFICINA JS' WHERE Controle = :pC", {{"pC", cli_}});
  // This contract is the newer of the two but falls due later, 20/06 against 03/06, so listing by
  // contract date and listing by due date give opposite orders.
  const auto a = contrato("100,00", "2026-06-20", dinheiro_, "00000110032025", "Mensal", "Definida", "12/2027",
                          "2026-06-01");
  const auto b = contrato("200,00", "2026-06-03", dinheiro_, "00000210032025", "Anual", "Indeterminada", nullptr,
                          "2026-05-20");
  c().execute("UPDATE tcontrato SET Ativo = 'N' WHERE Controle = :pC", {{"pC", b}});
  // Joins the keys in the order listed, so one comparison checks both which contracts are found
  // and how they are sorted.
  const auto chaves = [&](const contratos::Filtro& f) {
    std::string s;
    for (const auto& l : contratos::ConsultaContratos(c(), f, hoje_)) s += std::to_string(l["Controle"].asInt()) + ",";
    return s;
  };
  const auto k = [](std::int64_t v) { return std::to_string(v) + ","; };
  contratos::Filtro f;
  EXPECT_EQ(chaves(f), k(a) + k(b));  // by contract date, newest first
  f.base = 'V';
  EXPECT_EQ(chaves(f), k(b) + k(a));  // by next due date
  f.campo = 2;                        // "CPF | CNPJ": the customer's document
  // A part of the document is enough to match. Both contracts belong to the same customer, so both
  // are found.
  f.texto = "111444";
  EXPECT_EQ(chaves(f), k(b) + k(a));
  f.texto = "999";
  EXPECT_EQ(chaves(f), "");
  f.campo = 10;  // "Mês/Ano"
  f.texto = "12/2027";
  EXPECT_EQ(chaves(f), k(a));
  f.campo = 0;
  // With all the searchable fields chosen, the quotes are part of the text looked for. Pasted into
  // the SQL, the condition would hold for each row and the list would come back full.
  f.texto = "OFICINA' OR '1'='1";  // bound, not pasted
  EXPECT_EQ(chaves(f), "");
  f.texto.clear();
  f.status = 'A';
  EXPECT_EQ(chaves(f), k(a));
  f.status = 'D';
  EXPECT_EQ(chaves(f), k(b));
  f.status = 'T';
  // The basis is still the due date set above: from 10/06 on, the contract due on the 20th is in
  // and the one due on the 3rd is out.
  f.periodo = 0;  // from day 10 of this month on the due date
  f.dia = 10;
  EXPECT_EQ(chaves(f), k(a));
  f.periodo = 1;
  // The basis changes to the contract's own date, so May finds the contract of 20/05 although it
  // falls due in June.
  f.base = 'L';
  f.de = {2026, 5, 1};
  f.ate = {2026, 5, 31};
  EXPECT_EQ(chaves(f), k(b));
  const auto l = contratos::ConsultaContratos(c(), contratos::Filtro{}, hoje_);
  EXPECT_EQ(l[0]["Nome"].asString(), "JOAO DA SILVA   [OFICINA JS]");
}

// The two descriptions differ in more than their values: without a typed text the closing part is
// left out, and status 'T' is worded as all contracts instead of naming one status.
TEST_F(Contrato, ThePrintsDescriptionNamesTheChoices) {
  contratos::Filtro f;
  f.periodo = 0;
  f.dia = 1;
  f.base = 'V';
  f.status = 'A';
  EXPECT_EQ(contratos::DescricaoFiltro(f),
            "Periodo: Mes atual a partir do dia 1 por data de Vencimento com Status em Ativo Campo de consulta: Todos "
            "Pesquisáveis");
  f.periodo = 1;
  f.de = {2026, 6, 1};
  f.ate = {2026, 6, 30};
  f.base = 'L';
  f.status = 'T';
  f.campo = 1;
  f.texto = "SILVA";
  EXPECT_EQ(contratos::DescricaoFiltro(f),
            "Periodo: Periodo entre datas de 01/06/2026 a 30/06/2026 por data de Lancamento sendo todos Ativo e Inativo "
            "Campo de consulta: Cliente Texto digitado: SILVA");
}

// A contract is raised only if it is in the given list, monthly, and dated in the chosen month.
// The yearly one, the one of April and the one left out of the list each fail one of these
// conditions.
TEST_F(Contrato, TheRateAdjustmentRaisesTheListedMonthlyContractsOfTheMonthRoundedToCents) {
  const auto marco = contrato("150,00", "2026-07-05", dinheiro_, "00000110032025");
  const auto anual = contrato("150,00", "2026-07-05", dinheiro_, "00000210032025", "Anual");
  const auto abril = contrato("150,00", "2026-07-05", dinheiro_, "00000310042025", "Mensal", "Indeterminada", nullptr,
                              "2025-04-10");
  const auto centavos = contrato("99,99", "2026-07-05", dinheiro_, "00000410032025");
  const auto foraDaLista = contrato("150,00", "2026-07-05", dinheiro_, "00000510032025");
  const auto valor = [&](std::int64_t k) {
    return campo("SELECT Valor FROM tcontrato WHERE Controle = :pC", {{"pC", k}});
  };
  // Ten per cent of 150,00 raises the March contract by 15,00 to 165,00. The other two keys passed
  // are neither raised nor counted.
  auto r = contratos::AplicaReajuste(c(), {marco, anual, abril}, 3, dec("10"));
  EXPECT_EQ(r.contratos, 1);
  EXPECT_EQ(r.aumento, dec("15,00"));
  EXPECT_EQ(valor(marco), "165.00");
  EXPECT_EQ(valor(anual), "150.00");
  EXPECT_EQ(valor(abril), "150.00");
  EXPECT_EQ(valor(foraDaLista), "150.00");
  // 3 % of 99,99 is 2,9997: the increase is 3,00; twice raises twice.
  r = contratos::AplicaReajuste(c(), {marco, centavos}, 3, dec("3"));
  EXPECT_EQ(r.contratos, 2);
  EXPECT_EQ(r.aumento, dec("7,95"));  // 4,95 on 165,00 and 3,00
  EXPECT_EQ(valor(marco), "169.95");
  EXPECT_EQ(valor(centavos), "102.99");
}

// Both readers return an empty optional for an answer they can't use. A month must be a whole
// number from 1 to 12; a rate may have one decimal comma but no percent sign.
TEST_F(Contrato, TheAdjustmentsAnswersAreRefusedUnlessTheyAreNumbers) {
  EXPECT_EQ(contratos::LeMes("3"), 3);
  EXPECT_EQ(contratos::LeMes("12"), 12);
  for (const char* m : {"", "0", "13", "março", "3,5", " "}) EXPECT_FALSE(contratos::LeMes(m)) << m;
  EXPECT_EQ(contratos::LeTaxa("4"), dec("4"));
  EXPECT_EQ(contratos::LeTaxa("2,5"), dec("2,5"));
  for (const char* t : {"", "abc", "10%", "1,2,3"}) EXPECT_FALSE(contratos::LeTaxa(t)) << t;
}

}  // namespace
