// Bank object and layout base: class choice, defaults, value hooks, checks and file name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "boleto/RUDaBoleto.h"

namespace boleto {
namespace {

using rtl::Date;
using T = TRUDaTipoCobranca;

TEST(Banco, NovoBancoSemLayout) {
  TRUDaBoleto boleto;
  EXPECT_EQ(boleto.Banco().TipoCobranca(), T::cobNenhum);
  EXPECT_EQ(boleto.Banco().Numero(), 0);
  EXPECT_EQ(boleto.Banco().Nome(), "Não definido");
  EXPECT_EQ(boleto.Banco().LocalPagamento(), "Pagar preferencialmente nas agencias do Não definido");
}

// The default text is built from the current bank's name and changes with it. Once a text is set,
// it is kept without its trailing blanks and later bank changes leave it alone, which is why the
// bank is changed again before the last check.
TEST(Banco, LocalDePagamentoPadraoSegueOBanco) {
  TRUDaBoleto boleto;
  TRUDaBanco& b = boleto.Banco();
  EXPECT_EQ(b.LocalPagamento(), "Pagar preferencialmente nas agencias do Não definido");
  b.SetTipoCobranca(T::cobBancoDoBrasil);
  EXPECT_EQ(b.LocalPagamento(), "Pagar preferencialmente nas agencias do Banco do Brasil");
  b.SetLocalPagamento("Em qualquer banco   ");
  b.SetTipoCobranca(T::cobNenhum);
  EXPECT_EQ(b.LocalPagamento(), "Em qualquer banco");
}

TEST(Banco, MesmoTipoMantemOLayoutETrocaReiniciaValores) {
  TRUDaBoleto boleto;
  TRUDaBanco& b = boleto.Banco();
  b.SetTipoCobranca(T::cobBancoDoBrasil);
  TRUDaBancoClass* antes = &b.BancoClass();
  // 87 is only a mark: it survives if setting the same type keeps the layout object, and goes back
  // to 0 when another type brings fresh values. The change to the web service type shows that this
  // happens even between types of the same bank.
  b.BancoClass().LayoutVersaoArquivo = 87;
  b.SetTipoCobranca(T::cobBancoDoBrasil);
  EXPECT_EQ(&b.BancoClass(), antes);
  EXPECT_EQ(b.BancoClass().LayoutVersaoArquivo, 87);
  b.SetTipoCobranca(T::cobBancoDoBrasilWS);
  EXPECT_EQ(b.BancoClass().LayoutVersaoArquivo, 0);
  for (T tipo : {T::cobBancoDoBrasil, T::cobBancoDoBrasilAPI, T::cobBancoDoBrasilWS}) {
    b.SetTipoCobranca(tipo);
    EXPECT_EQ(b.Numero(), 1);
    EXPECT_EQ(b.Digito(), 9);
    EXPECT_EQ(b.Nome(), "Banco do Brasil");
  }
}

// Members are initialised in the order declared, so `boleto` must come before the two references
// taken from it. `banco` is the layout object of a slip with no bank chosen; a test that sets a
// charge type should fetch the layout again instead of using this reference.
class Base : public ::testing::Test {
 protected:
  TRUDaBoleto boleto;
  TRUDaBancoClass& banco = boleto.Banco().BancoClass();
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
};

// The kind is looked up without regard to case, and the layout decides the code: "dm" is 02 in
// CNAB 240 and 01 in CNAB 400. An unknown kind becomes 99 in CNAB 240 but passes through unchanged
// in CNAB 400.
TEST_F(Base, EspecieDoDocumentoPorLayout) {
  struct {
    TRUDaLayoutRemessa layout;
    const char* especie;
    const char* codigo;
  } casos[] = {{TRUDaLayoutRemessa::c240, "dm", "02"}, {TRUDaLayoutRemessa::c400, "dm", "01"},
               {TRUDaLayoutRemessa::c240, "XYZ", "99"}, {TRUDaLayoutRemessa::c400, "XYZ", "XYZ"},
               {TRUDaLayoutRemessa::c240, "CPR", "25"}, {TRUDaLayoutRemessa::c400, "bdp", "32"}};
  for (const auto& c : casos) {
    boleto.LayoutRemessa = c.layout;
    t.EspecieDoc = c.especie;
    EXPECT_EQ(banco.DefineEspecieDoc(t), c.codigo) << c.especie;
  }
}

// The result is a two-digit instruction followed by two digits of days or a second instruction.
// Each step builds on the fields left by the one before. A protest 5 days after the due date gives
// "06" + "05", with 06 standing in while Instrucao1 is empty. With a write-off date it is
// Instrucao2 that leads; with neither date the two instructions are written side by side, "09" +
// "03".
TEST_F(Base, InstrucoesDeProtestoEBaixa) {
  t.SetVencimento(Date{2025, 5, 10});
  t.SetDataProtesto(Date{2025, 5, 15});
  EXPECT_EQ(banco.InstrucoesProtestoBaixa(t), "0605");
  t.Instrucao1 = "9";
  EXPECT_EQ(banco.InstrucoesProtestoBaixa(t), "0905");
  t.SetDataProtesto(Date{});
  t.Instrucao2 = "3";
  t.DataBaixa = Date{2025, 8, 28};  // 110 days: the first two digits stay
  EXPECT_EQ(banco.InstrucoesProtestoBaixa(t), "0311");
  t.DataBaixa = Date{};
  EXPECT_EQ(banco.InstrucoesProtestoBaixa(t), "0903");
}

TEST_F(Base, JurosEMultaPadrao) {
  t.SetValorDocumento(rtl::Decimal::fromDouble(150.0));
  t.ValorMoraJuros = rtl::Decimal::fromInt(2);
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjValorDia;
  // An amount per day is worked out from the percentage, 2% of 150.00 = 3.00, while a monthly rate
  // is returned as it was given.
  EXPECT_EQ(banco.CalcularPadraoJuros(t), rtl::Decimal::fromDouble(3.0));
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  EXPECT_EQ(banco.CalcularPadraoJuros(t), rtl::Decimal::fromDouble(2.0));
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjValorDia;
  t.SetValorDocumento(rtl::Decimal::fromDouble(100.25));
  t.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);  // 0,50125 rounds to 0,50
  EXPECT_EQ(banco.CalcularPadraoJuros(t), rtl::Decimal::fromDouble(0.5));
  t.PercentualMulta = rtl::Decimal::fromDouble(2.5);
  EXPECT_EQ(banco.CalcularPadraoMulta(t), rtl::Decimal::fromDouble(2.5));
  t.MultaValorFixo = true;
  // A fixed fine comes back as the given figure times 100, 2.5 to 250; the document value of
  // 100.25 plays no part.
  EXPECT_EQ(banco.CalcularPadraoMulta(t), rtl::Decimal::fromDouble(250.0));
}

TEST_F(Base, CodigosDeJurosDescontoEMulta) {
  // Without an interest value the code is 3 and the date is all zeros, as many as the format has
  // characters. The fields set below add up from one check to the next, so their order matters.
  EXPECT_EQ(banco.CodigoJurosMora(t), "3");
  EXPECT_EQ(banco.DataJurosMora(t, "ddmmyyyy"), "00000000");
  t.ValorMoraJuros = rtl::Decimal::fromInt(1);
  EXPECT_EQ(banco.CodigoJurosMora(t), "1");
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjValorMensal;
  EXPECT_EQ(banco.CodigoJurosMora(t), "2");
  t.DataMoraJuros = Date{2025, 1, 2};
  EXPECT_EQ(banco.DataJurosMora(t, "ddmmyy"), "020125");
  t.PercentualMulta = rtl::Decimal::fromInt(2);
  // No fine date and no due date: no day after the due date to write.
  EXPECT_EQ(banco.DataMultaTitulo(t, "ddmmyyyy"), "00000000");
  EXPECT_EQ(banco.DataMultaTitulo(t, "ddmmyy"), "000000");
  t.SetVencimento(Date{2025, 1, 31});
  EXPECT_EQ(banco.CodigoMultaTitulo(t), "2");
  EXPECT_EQ(banco.DataMultaTitulo(t, "ddmmyyyy"), "01022025");  // the day after the due date
  t.ValorDesconto = rtl::Decimal::fromInt(5);
  t.TipoDesconto = TRUDaTipoDesconto::tdPercentualAteDataInformada;
  // The discount code follows the type alone: it is 2 even though no discount date was given, and
  // the date field is then zeros.
  EXPECT_EQ(banco.CodigoDescontoTitulo(t), "2");
  EXPECT_EQ(banco.DefineDataDesconto(t, "ddmmyy"), "000000");
}

TEST_F(Base, DigitoDoNossoNumeroUsaOsPesosDoLayout) {
  banco.TamanhoCarteira = 2;
  banco.TamanhoMaximoNossoNum = 11;
  t.SetCarteira("9");
  t.SetNossoNumero("1");
  // "09" + "00000000001": weights 2..7 from the right -> 1x2 + 9x(weight of 12th place)
  banco.ModuloMultiplicadorFinal = 7;
  // The sum is 2 + 63 = 65, which leaves 10, so the digit is 1. With weights running up to 9 the
  // twelfth place would weigh 5, the sum would be 47 and the digit 8, so the check does notice a
  // wrong final weight.
  int soma = 1 * 2 + 9 * 7;  // twelfth digit from the right: weights 2,3,4,5,6,7,2,3,4,5,6,7
  int resto = soma % 11;
  EXPECT_EQ(banco.CalcularDigitoVerificador(t), std::to_string(resto > 1 ? 11 - resto : 0));
  std::string nn, dv;
  // When the bank issues the slip it also assigns the number, so the title's own number is not
  // sent: zeros fill the whole length of 11 and the digit is "0".
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  banco.NossoNumeroEDigitoRemessa(nn, dv, t);
  EXPECT_EQ(nn, "00000000000");
  EXPECT_EQ(dv, "0");
}

TEST_F(Base, ChecagemDosDadosObrigatoriosNaOrdem) {
  TRUDaCedente& c = boleto.Cedente();
  // Returns the text of the refusal, or an empty string when the data pass. Filling one field at a
  // time proves the order, since each call must name the first field still missing.
  auto mensagem = [&] {
    try {
      boleto.ChecarDadosObrigatorios();
    } catch (const ERUDaBoletoException& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(mensagem(), "Nome do cedente não informado");
  c.Nome = "Auto Peças";
  EXPECT_EQ(mensagem(), "Conta não informada");
  c.SetConta("1234");
  EXPECT_EQ(mensagem(), "Dígito da conta não informado");
  c.ContaDigito = "5";
  EXPECT_EQ(mensagem(), "Agência não informada");
  c.SetAgencia("1");
  EXPECT_EQ(mensagem(), "Dígito da agência não informado");
  c.AgenciaDigito = "6";
  EXPECT_EQ(mensagem(), "");
}

TEST_F(Base, NomeDoArquivoDeRemessaProcuraONumeroLivre) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vorlen_remessa_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  boleto.DirArqRemessa = dir.string();
  // The name is "cb", day and month, a two-digit sequence and ".rem". With 01 and 02 taken the
  // next is 03.
  const std::string dia = FormatDate(Date::today(), "ddmm");
  std::ofstream(dir / ("cb" + dia + "01.rem")) << "x";
  std::ofstream(dir / ("cb" + dia + "02.rem")) << "x";
  EXPECT_EQ(banco.CalcularNomeArquivoRemessa(), (dir / ("cb" + dia + "03.rem")).string());
  boleto.NomeArqRemessa = "meu.rem";
  EXPECT_EQ(banco.CalcularNomeArquivoRemessa(), (dir / "meu.rem").string());
  // The name must be cleared first, because a given name is used as it is and no free number is
  // sought. With 03 to 99 also filled, no two-digit number is left and the call must throw.
  boleto.NomeArqRemessa.clear();
  for (int i = 3; i <= 99; ++i) std::ofstream(dir / ("cb" + dia + IntZero(i, 2) + ".rem")) << "x";
  EXPECT_THROW(banco.CalcularNomeArquivoRemessa(), ERUDaBoletoException);
  fs::remove_all(dir);
}

// Leading zeros of the agency do not count, and account "1-45678" matches "45678". The later steps
// pass although the account no longer matches: with the last argument true, the number is compared
// with the assignor code, and with empty agency and account only the CNPJ is compared.
// LeCedenteRetorno turns the comparison off, so even made-up values are accepted.
TEST_F(Base, DadosDoRetornoConferemComOCedente) {
  TRUDaCedente& c = boleto.Cedente();
  c.SetAgencia("123");
  c.SetConta("1-45678");
  EXPECT_TRUE(banco.ValidarDadosRetorno("0123", "45678"));
  c.SetConta("45679");
  try {
    banco.ValidarDadosRetorno("0123", "45678");
    FAIL() << "no refusal";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Agencia: 0123 \\ Conta: 45678 do arquivo não correspondem aos dados do Cedente!");
  }
  c.CodigoCedente = "00045678";
  EXPECT_TRUE(banco.ValidarDadosRetorno("123", "45678", "", true));
  c.SetCNPJCPF("11222333000181");
  EXPECT_TRUE(banco.ValidarDadosRetorno("", "", "11222333000181"));
  EXPECT_THROW(banco.ValidarDadosRetorno("", "", "11222333000199"), ERUDaBoletoException);
  boleto.LeCedenteRetorno = true;
  EXPECT_TRUE(banco.ValidarDadosRetorno("9", "9", "1"));
}

// Some numbers need the wallet to decide: 643 with wallet 9 is Pine on Bradesco's rules, with
// wallet 10 Pine itself. Number 1 is shared by three charge types and resolves to the plain Banco
// do Brasil one.
TEST(BancoPorNumero, TipoDeCobrancaPeloNumeroDoBanco) {
  TRUDaBoleto boleto;
  EXPECT_EQ(boleto.GetTipoCobranca(643, "9"), T::cobBancoPineBradesco);
  EXPECT_EQ(boleto.GetTipoCobranca(643, "10"), T::cobBancoPine);
  EXPECT_EQ(boleto.GetTipoCobranca(637, "109"), T::cobBancoSofisaItau);
  EXPECT_EQ(boleto.GetTipoCobranca(353), T::cobSantander);
  EXPECT_EQ(boleto.GetTipoCobranca(1), T::cobBancoDoBrasil);
  EXPECT_EQ(boleto.GetTipoCobranca(756), T::cobBancoob);
  EXPECT_THROW(boleto.GetTipoCobranca(643, ""), ERUDaBoletoException);  // carteira is not a number
  try {
    boleto.GetTipoCobranca(999);
    FAIL() << "no refusal";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: 999");
  }
}

}  // namespace
}  // namespace boleto
