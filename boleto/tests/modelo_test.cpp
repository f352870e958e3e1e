// Slip model: stored enumeration names, money rounding and the setters with rules.
#include <gtest/gtest.h>

#include <utility>

#include "boleto/RUDaBoleto.h"
#include "fakes.h"

namespace boleto {
namespace {

using rtl::Date;

// Checks the slip model without producing any bank file. This template turns every ordinal of an
// enumeration into its stored name and back, and the tests after it pin names, positions and
// half-even rounding of money. The remaining tests share a fixture with a new slip and one title,
// and call setters in a chosen order, because due date, day counts, bank widths and front end
// change what a later setter stores. Where a setter refuses a value, several tests also check that
// the former one survives.
template <class E>
void esperarIdaEVolta() {
  // Relies on ordinals running from 0 without gaps up to the count.
  for (int i = 0; i < EnumCount<E>(); ++i) {
    auto v = static_cast<E>(i);
    std::string_view nome = EnumName(v);
    // A fatal assertion leaves only this helper, so the calling test still goes on to the next
    // enumeration.
    ASSERT_FALSE(nome.empty()) << i;
    auto volta = EnumFromName<E>(nome);
    ASSERT_TRUE(volta.has_value()) << nome;
    // Also catches two values sharing one name, since the lookup can return only one of them.
    EXPECT_EQ(*volta, v) << nome;
  }
}

TEST(EnumeracoesGravadas, TodoNomeVoltaAoMesmoValor) {
  esperarIdaEVolta<TRUDaTipoCobranca>();
  esperarIdaEVolta<TRUDaTipoOcorrencia>();
  esperarIdaEVolta<TRUDaPessoa>();
  esperarIdaEVolta<TRUDaResponEmissao>();
  esperarIdaEVolta<TRUDaCaracTitulo>();
  esperarIdaEVolta<TRUDaCodigoJuros>();
  esperarIdaEVolta<TRUDaCodigoNegativacao>();
  esperarIdaEVolta<TRUDaTipoDesconto>();
  esperarIdaEVolta<TTipo_Pagamento>();
  esperarIdaEVolta<TRUDaLayoutRemessa>();
  esperarIdaEVolta<TRUDaBolLayOut>();
  esperarIdaEVolta<TRUDaComplementoOcorrenciaOutrosDados>();
  esperarIdaEVolta<TRUDaPIXTipoChave>();
  esperarIdaEVolta<TOperacao>();
}

TEST(EnumeracoesGravadas, NomesEPosicoesComoGravados) {
  // Counts and ordinals are fixed together: with 55 entries the last is 54, and a name inserted in
  // the middle would shift those after it.
  EXPECT_EQ(EnumCount<TRUDaTipoCobranca>(), 55);
  EXPECT_EQ(EnumCount<TRUDaTipoOcorrencia>(), 345);
  EXPECT_EQ(EnumName(static_cast<TRUDaTipoCobranca>(8)), "cobSicred");
  EXPECT_EQ(EnumName(static_cast<TRUDaTipoCobranca>(54)), "cobBancoQITechSCD");
  EXPECT_EQ(static_cast<int>(TRUDaTipoOcorrencia::toTipoOcorrenciaNenhum), 302);
  EXPECT_EQ(static_cast<int>(TRUDaTipoOcorrencia::toRetornoAbatimentoCancelado), 91);
  EXPECT_EQ(EnumName(static_cast<TRUDaTipoOcorrencia>(344)), "toRetornoAlteracaoQuantidadeParcela");
  // Misspelt names are stored as they are.
  for (const char* nome : {"toRemessaPedidoDesagendamentoDebietoAutom", "toRetornoExcusaoNegativacaoOutrosMotivos",
                           "toRetornoIntensaoPagamento", "toRetornoDebitoMensalTarifasExtradoPosicao"})
    EXPECT_TRUE(EnumFromName<TRUDaTipoOcorrencia>(nome).has_value()) << nome;
  EXPECT_EQ(EnumFromName<TRUDaTipoCobranca>("cobbancodobrasil"), std::nullopt);  // case matters
  EXPECT_EQ(EnumFromName<TRUDaPessoa>("pNenhum"), TRUDaPessoa::pNenhum);
  // An ordinal outside the enumeration gives an empty name instead of failing.
  EXPECT_EQ(EnumName(static_cast<TRUDaPessoa>(9)), "");
}

TEST(Dinheiro, ArredondamentoABNTParaDuasCasas) {
  // Ties go to the even cent: 10.125 gives 1012 and 10.135 gives 1014, while 10.1251 is past the
  // half and gives 1013. Negative values mirror the positive ones. 10.135 has no exact double, so
  // the tie exists only because fromDouble first settles it at four decimals, raw 101350.
  struct {
    double valor;
    std::int64_t centavos;
  } casos[] = {{10.125, 1012}, {10.135, 1014}, {10.1251, 1013}, {10.1249, 1012},
               {-10.125, -1012}, {0.005, 0},   {0.015, 2},      {1234.56, 123456}};
  for (const auto& c : casos) {
    // Raw counts ten-thousandths, so a rounded amount is its cents times 100; scaled returns the
    // cents themselves.
    EXPECT_EQ(rtl::Decimal::fromDouble(c.valor).round(2, rtl::Rounding::HalfEven).raw(), c.centavos * 100) << c.valor;
    EXPECT_EQ(rtl::Decimal::fromDouble(c.valor).scaled(2, rtl::Rounding::HalfEven), c.centavos) << c.valor;
  }
  EXPECT_EQ(rtl::Decimal::fromDouble(12.34).raw(), 123400);
  EXPECT_EQ(rtl::Decimal::fromDouble(1.225).scaled(2, rtl::Rounding::HalfEven), 122);  // halves go to the even neighbour
  EXPECT_EQ(rtl::Decimal::fromDouble(1.235).scaled(2, rtl::Rounding::HalfEven), 124);
}

// Every test gets its own slip and first title, so settings made on the bank or the assignor do
// not reach the next test.
class Modelo : public ::testing::Test {
 protected:
  TRUDaBoleto boleto;
  // Must stay below boleto, since members are initialised in declaration order and this one calls
  // into it. Tests go on using the reference after adding titles, so the list must not move the
  // ones it holds.
  TRUDaTitulo& titulo = boleto.CriarTituloNaLista();
};

TEST_F(Modelo, ValoresIniciaisDoTitulo) {
  EXPECT_EQ(titulo.EspecieDoc, "DM");
  EXPECT_EQ(titulo.Aceite, TRUDaAceiteTitulo::atNao);
  EXPECT_EQ(titulo.CodigoGeracao(), "2");
  EXPECT_EQ(titulo.Parcela(), 0);
  EXPECT_EQ(titulo.TotalParcelas(), 0);
  EXPECT_EQ(titulo.OcorrenciaOriginal.Tipo, TRUDaTipoOcorrencia::toRemessaRegistrar);
  EXPECT_EQ(titulo.CarteiraEnvio, TRUDaCarteiraEnvio::tceCedente);
  EXPECT_EQ(titulo.LocalPagamento(), "Pagar preferencialmente nas agencias do Não definido");
  EXPECT_EQ(titulo.DataProcessamento, Date::today());
  // Emission and characteristic pass from the assignor to a title when it is created, so a second
  // title is needed to see them.
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  boleto.Cedente().CaracTitulo = TRUDaCaracTitulo::tcVendor;
  TRUDaTitulo& outro = boleto.CriarTituloNaLista();
  EXPECT_EQ(outro.CarteiraEnvio, TRUDaCarteiraEnvio::tceBanco);
  EXPECT_EQ(outro.CaracTitulo, TRUDaCaracTitulo::tcVendor);
}

TEST_F(Modelo, LocalDePagamentoDoBancoNaCriacaoOuOProprio) {
  // A title takes the bank's text at creation and keeps it: the fixture's title, made before this
  // call, still shows the default, and later changes to the bank reach only titles created
  // afterwards.
  boleto.Banco().SetLocalPagamento("Pagável em qualquer banco até o vencimento");
  TRUDaTitulo& segundo = boleto.CriarTituloNaLista();
  TRUDaTitulo& proprio = boleto.CriarTituloNaLista();
  proprio.SetLocalPagamento("Somente na agência 1234");
  boleto.Banco().SetLocalPagamento("Pagável em qualquer lotérica");
  TRUDaTitulo& terceiro = boleto.CriarTituloNaLista();
  EXPECT_EQ(titulo.LocalPagamento(), "Pagar preferencialmente nas agencias do Não definido");
  EXPECT_EQ(segundo.LocalPagamento(), "Pagável em qualquer banco até o vencimento");
  EXPECT_EQ(proprio.LocalPagamento(), "Somente na agência 1234");
  EXPECT_EQ(terceiro.LocalPagamento(), "Pagável em qualquer lotérica");
  boleto.Banco().SetLocalPagamento("  ");  // blank: back to the layout's default
  EXPECT_EQ(boleto.CriarTituloNaLista().LocalPagamento(), "Pagar preferencialmente nas agencias do Não definido");
  EXPECT_EQ(terceiro.LocalPagamento(), "Pagável em qualquer lotérica");
}

TEST_F(Modelo, ProtestoEmDiasCorridosEUteis) {
  // The day count is given before there is a due date; setting the due date then produces the
  // protest date, 10 + 5 = 15 March.
  titulo.SetDiasDeProtesto(5);
  titulo.SetVencimento(Date{2025, 3, 10});  // a Monday
  EXPECT_EQ(titulo.DataProtesto(), (Date{2025, 3, 15}));
  // Changing the kind of day recalculates the date and keeps the count: 11, 12, 13, 14 and 17
  // March are the five working days.
  titulo.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diUteis);
  EXPECT_EQ(titulo.DataProtesto(), (Date{2025, 3, 17}));
  EXPECT_EQ(titulo.DiasDeProtesto(), 5);
}

TEST_F(Modelo, DataDeProtestoNoSabadoVaiParaSegunda) {
  titulo.SetVencimento(Date{2025, 3, 10});
  titulo.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diUteis);
  // With working days in force a weekend date moves forward, and the count is taken from the moved
  // date.
  titulo.SetDataProtesto(Date{2025, 3, 15});  // Saturday
  EXPECT_EQ(titulo.DataProtesto(), (Date{2025, 3, 17}));
  EXPECT_EQ(titulo.DiasDeProtesto(), 5);  // 11, 12, 13, 14 and 17 March
  titulo.SetDataProtesto(Date{});
  EXPECT_TRUE(titulo.DataProtesto().isNull());
}

TEST_F(Modelo, ProtestoAntesDoVencimento) {
  titulo.SetVencimento(Date{2025, 3, 10});
  titulo.SetDataProtesto(Date{2025, 3, 4});
  EXPECT_EQ(titulo.DiasDeProtesto(), 6);  // calendar days, absolute
  titulo.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diUteis);
  titulo.SetDataProtesto(Date{2025, 3, 5});
  // In working days a date before the due date counts as 0, unlike the absolute difference used
  // for calendar days.
  EXPECT_EQ(titulo.DiasDeProtesto(), 0);
}

TEST_F(Modelo, NegativacaoSegueAsMesmasRegras) {
  titulo.SetVencimento(Date{2025, 3, 10});
  titulo.SetTipoDiasNegativacao(TRUDaTipoDiasIntrucao::diUteis);
  titulo.SetDiasDeNegativacao(5);
  EXPECT_EQ(titulo.DataNegativacao(), (Date{2025, 3, 17}));
  // A date already exists here, so a new due date changes the count and not the date: 12, 13, 14
  // and 17 March make 4.
  titulo.SetVencimento(Date{2025, 3, 11});
  EXPECT_EQ(titulo.DiasDeNegativacao(), 4);  // the date stays and the days follow it
}

TEST_F(Modelo, NossoNumeroSoDigitosPreenchidoAoMaximo) {
  // The width belongs to the bank object and must be set before the number, which is padded when
  // stored.
  boleto.Banco().BancoClass().TamanhoMaximoNossoNum = 8;
  // The hyphen is dropped before padding, so 1234 becomes 00001234; an empty number turns into
  // eight zeros.
  titulo.SetNossoNumero("12-34");
  EXPECT_EQ(titulo.NossoNumero(), "00001234");
  titulo.SetNossoNumero("");
  EXPECT_EQ(titulo.NossoNumero(), "00000000");
  try {
    titulo.SetNossoNumero("123456789");
    FAIL() << "no refusal";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Tamanho Máximo do Nosso Número é: 8");
  }
  // The nine-digit number was refused before anything was stored, so the zeros remain.
  EXPECT_EQ(titulo.NossoNumero(), "00000000");
}

TEST_F(Modelo, CarteiraNumericaPreenchidaNaLargura) {
  auto& banco = boleto.Banco().BancoClass();
  // Only a nonzero number is fitted to the width: 9 becomes 009, blanks around 7 are trimmed
  // first, and 109 in width 2 keeps its leftmost digits, 10. SR and 0 stay as given.
  struct {
    int largura;
    const char* valor;
    const char* guardado;
  } casos[] = {{3, "9", "009"}, {3, "SR", "SR"}, {2, "109", "10"}, {3, " 7 ", "007"}, {3, "0", "0"},
               {0, "9", "9"}};  // a layout without a width keeps the number
  for (const auto& c : casos) {
    banco.TamanhoCarteira = c.largura;
    // Puts a different value in first, so a setter that did nothing would show x and not the
    // previous case's result.
    titulo.SetCarteira("x");
    titulo.SetCarteira(c.valor);
    EXPECT_EQ(titulo.Carteira(), c.guardado) << c.valor;
  }
}

TEST_F(Modelo, AgenciaEContaDoCedente) {
  TRUDaCedente& c = boleto.Cedente();
  // The hyphen makes the account non-numeric, so it is kept without padding; a lone zero is kept
  // too.
  c.SetConta("12345-6");
  EXPECT_EQ(c.Conta(), "12345-6");
  c.SetConta("0");
  EXPECT_EQ(c.Conta(), "0");
  c.SetConta("123");
  EXPECT_EQ(c.Conta(), "0000000123");  // base account width 10
  c.SetAgencia("12345");
  EXPECT_EQ(c.Agencia(), "1234");  // longer keeps its leftmost digits
}

TEST_F(Modelo, DocumentoDoCedente) {
  TRUDaCedente& c = boleto.Cedente();
  c.SetCNPJCPF("111.444.777-35");  // 11 digits with pJuridica: a CPF
  EXPECT_EQ(c.CNPJCPF(), "111.444.777-35");
  // Bare digits are accepted and stored with the CNPJ punctuation.
  c.SetCNPJCPF("11222333000181");
  EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81");
  // Only the last check digit differs from the valid number; the refusal leaves the stored
  // document alone.
  EXPECT_THROW(c.SetCNPJCPF("11222333000182"), ERUDaBoletoException);
  EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81");
  c.TipoInscricao = TRUDaPessoaCedente::pFisica;
  try {
    c.SetCNPJCPF("111.444.777-36");
    FAIL() << "no refusal";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CPF inválido.");
  }
  // With no digit or letter left the value counts as empty and clears the document instead of
  // being refused.
  c.SetCNPJCPF("--");
  EXPECT_EQ(c.CNPJCPF(), "");
  c.TipoInscricao = TRUDaPessoaCedente::pJuridica;
  // Each character counts as its ASCII code less 48, so A is 17. The weighted sum 459 leaves 8
  // modulo 11 and gives the digit 3; with it the next sum, 424, leaves 6 and gives 5.
  c.SetCNPJCPF("12.ABC.345/01DE-35");  // the alphanumeric CNPJ
  EXPECT_EQ(c.CNPJCPF(), "12.ABC.345/01DE-35");
  EXPECT_THROW(c.SetCNPJCPF("12ABC34501DE36"), ERUDaBoletoException);
  // Clears the document so that the last check can show that none of the repeated-digit values was
  // stored.
  c.SetCNPJCPF("");
  c.TipoInscricao = TRUDaPessoaCedente::pFisica;
  // One repeated digit passes the check-digit sums but is no document: refused like the
  // registries refuse it.
  for (const char* repetido : {"111.111.111-11", "000.000.000-00", "999.999.999-99"})
    EXPECT_THROW(c.SetCNPJCPF(repetido), ERUDaBoletoException) << repetido;
  c.TipoInscricao = TRUDaPessoaCedente::pJuridica;
  // Of these two, zeros satisfy the CNPJ sums, while the ones do not: their first sum is 58, which
  // leaves 3 and asks for 8.
  for (const char* repetido : {"11.111.111/1111-11", "00.000.000/0000-00"})
    EXPECT_THROW(c.SetCNPJCPF(repetido), ERUDaBoletoException) << repetido;
  EXPECT_EQ(c.CNPJCPF(), "");
}

TEST_F(Modelo, ValorDocumentoGuardadoComDuasCasas) {
  titulo.SetValorDocumento(rtl::Decimal::fromDouble(10.125));
  // Rounding happens on storing: raw 101250 is a tie and goes down to 101200, whereas 101350 goes
  // up to 101400.
  EXPECT_EQ(titulo.ValorDocumento().raw(), 101200);
  titulo.SetValorDocumento(rtl::Decimal::fromDouble(10.135));
  EXPECT_EQ(titulo.ValorDocumento().raw(), 101400);
}

TEST_F(Modelo, CodigoDeMoraEGeracaoAceitosPeloBanco) {
  titulo.SetCodigoMora("1");
  EXPECT_EQ(titulo.CodigoMora(), "1");
  try {
    titulo.SetCodigoMora("3");  // base accepts "12"
    FAIL() << "no refusal";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Código de Mora/Juros informado não é permitido para este banco!");
  }
  EXPECT_EQ(titulo.CodigoMora(), "1");
  // An empty code is refused like an unknown one, so a code once set cannot be cleared through
  // this setter.
  EXPECT_THROW(titulo.SetCodigoMora(""), ERUDaBoletoException);
  titulo.SetCodigoGeracao("5");
  EXPECT_EQ(titulo.CodigoGeracao(), "5");
  EXPECT_THROW(titulo.SetCodigoGeracao("X"), ERUDaBoletoException);
}

TEST_F(Modelo, ParcelasDoCarne) {
  titulo.SetTotalParcelas(2);
  // Parcel 3 of 2 is refused only when a front end is attached and its layout is lCarne; the steps
  // below add those two conditions one at a time.
  titulo.SetParcela(3);  // no front end: accepted
  testing::FrontEndFalso fc;
  boleto.SetRUDaBoletoFC(&fc);
  titulo.SetParcela(1);
  titulo.SetParcela(3);  // other layout: accepted
  fc.LayOut = TRUDaBolLayOut::lCarne;
  titulo.SetParcela(1);
  EXPECT_THROW(titulo.SetParcela(3), ERUDaBoletoException);
  EXPECT_EQ(titulo.Parcela(), 1);
  EXPECT_THROW(titulo.SetTotalParcelas(0), ERUDaBoletoException);
  // The front end is a local destroyed before the fixture's slip, so it must be detached or the
  // slip would keep a dangling pointer.
  boleto.SetRUDaBoletoFC(nullptr);
}

TEST_F(Modelo, QrCodeVemDaRespostaDoBancoUmaVez) {
  // Reading the code while the answer is still empty must not fix it as empty; the next reads
  // still pick up the bank's data.
  EXPECT_EQ(titulo.QrCode().emv, "");
  auto& ret = titulo.RetornoWeb().DadosRet.TituloRet;
  ret.EMV = "000201";
  ret.URL = "pix.exemplo.com/1";
  ret.TxId = "abc";
  EXPECT_EQ(titulo.QrCode().emv, "000201");
  EXPECT_EQ(titulo.QrCode().url, "pix.exemplo.com/1");
  // Once a code has been taken, later changes in the answer no longer reach it.
  ret.EMV = "outro";
  EXPECT_EQ(titulo.QrCode().emv, "000201");
}

TEST_F(Modelo, AvalistaGuardadoSoQuandoPreenchidoECopiadoComOPagador) {
  // Reading through a const reference selects the const accessor, which has to give empty texts
  // when there is no guarantor.
  const TRUDaSacado& lido = titulo.Sacado();
  EXPECT_EQ(lido.SacadoAvalista().NomeAvalista, "");
  EXPECT_EQ(lido.Avalista(), "");
  titulo.Sacado().SetAvalista("Fiador Ltda");
  titulo.Sacado().SacadoAvalista().CNPJCPF = "11.444.777/0001-61";
  EXPECT_EQ(lido.SacadoAvalista().NomeAvalista, "Fiador Ltda");

  // The copy must own its guarantor: renaming it leaves the title's unchanged, while the copied
  // CNPJ is still there.
  TRUDaSacado copia = titulo.Sacado();
  copia.SacadoAvalista().NomeAvalista = "Outro";
  EXPECT_EQ(copia.SacadoAvalista().CNPJCPF, "11.444.777/0001-61");
  EXPECT_EQ(titulo.Sacado().Avalista(), "Fiador Ltda");
  // Assigning an empty payer must drop the guarantor, and as_const reads that back through the
  // const accessor.
  copia = TRUDaSacado();
  EXPECT_EQ(std::as_const(copia).SacadoAvalista().NomeAvalista, "");
  copia = titulo.Sacado();
  EXPECT_EQ(copia.Avalista(), "Fiador Ltda");
}

TEST_F(Modelo, PixDinamicoExigeUrlETxId) {
  EXPECT_THROW(titulo.QrCode().PIXQRCodeDinamico("", "tx", titulo), ERUDaBoletoException);
  boleto.Cedente().Nome = "Loja de Pneus";
  boleto.Cedente().Cidade = "São Paulo";
  boleto.Cedente().CEP = "01310-100";
  titulo.QrCode().PIXQRCodeDinamico("https://pix.exemplo.com/v2/cobv/9d36b84f", "9d36b84fc70b478fb95c12729b90ca25",
                                    titulo);
  const std::string& emv = titulo.QrCode().emv;
  // Each field is a two-digit id, a two-digit length and the text: 59 with 13 characters, 60 with
  // 9, 61 with 8. The city loses its accent and the postcode its hyphen before the length is
  // taken.
  EXPECT_NE(emv.find("5913Loja de Pneus6009Sao Paulo610801310100"), std::string::npos) << emv;
  EXPECT_NE(emv.find("pix.exemplo.com/v2/cobv/9d36b84f"), std::string::npos);
  EXPECT_EQ(titulo.QrCode().txId, "9d36b84fc70b478fb95c12729b90ca25");
}

TEST_F(Modelo, OcorrenciaDescritaPeloBanco) {
  // The bank is chosen before the title is created; code 06 and its text are then looked up from
  // the occurrence type alone.
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
  t.OcorrenciaOriginal.Tipo = TRUDaTipoOcorrencia::toRetornoLiquidado;
  EXPECT_EQ(t.OcorrenciaOriginal.CodigoBanco(), "06");
  EXPECT_EQ(t.OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
}

}  // namespace
}  // namespace boleto
