// Banco Pine and Pine through Bradesco: nosso-número digits, barcodes and printed fields,
// the CNAB 400 detail with its message, guarantor and NF-e records, and the return.
#include "boleto/banks/RUDaBancoPine.h"
#include "boleto/banks/RUDaBancoPineBradesco.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;
using L = TRUDaLayoutRemessa;

// Covers Banco Pine and its variant that issues through Bradesco, side by side because they share
// the return layout but not the number or barcode rules. Each fixture selects its bank; the due
// dates and the builder of return files serve both. Barcodes are compared with strings rebuilt
// from the title, remittances with expected columns, and returns with the titles left in the list.
// Within a test the steps build on each other: issuer, title list and assignor settings carry over
// to the next remittance or reading.
class Pine : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoPine);
    // One digit longer than the field it fills: the barcode keeps 2345678 and drops the leading 1.
    boleto.Cedente().Operacao = "12345678";
  }
  // An unchecked cast that relies on SetUp having chosen Pine; it gives access to the functions of
  // that class.
  TRUDaBancoPine& pine() { return static_cast<TRUDaBancoPine&>(banco()); }
};

// The boleto due-date factor is 9999 on the first date and restarts at 1000 on the second, so both
// sides of the restart are tested.
const Date kVencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};

TEST_F(Pine, DigitoCodigoDeBarrasECampos) {
  EXPECT_EQ(pine().LocalPagamento(), "Canais eletrônicos, agências ou correspondentes bancários de todo o BRASIL");
  std::set<char> gerais;
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& t = titulo("112", std::to_string(n * 7717), 4.56 * n, kVencimentos[n % 4]);
    // Modulo 10 over agency, wallet and number. For number 0000000123 the products, with weights 2
    // and 1 from the right, sum to 30, so the digit is 0.
    const std::string dv(1, referencia::modulo10("3064" "112" + t.NossoNumero()));
    EXPECT_EQ(pine().CalcularDigitoVerificador(t), dv) << n;
    EXPECT_EQ(pine().MontarCampoNossoNumero(t), t.NossoNumero() + "-" + dv);
    const std::string cb = pine().MontarCodigoBarras(t);
    // The last seven characters of the operation.
    EXPECT_EQ(cb, codigoBarras("643", t, "3064" "112" "2345678" + t.NossoNumero() + dv)) << n;
    EXPECT_EQ(pine().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
  EXPECT_EQ(pine().MontarCampoCodigoCedente(titulo("112", "1")), "3064/4271234");

  struct {
    const char* especie;
    const char* codigo;
  } especies[] = {{"DM", "01"}, {" RE ", "05"}, {"CD", "31"}, {"OU", "99"}, {"dm", "dm"}, {" XX", "XX"}};
  for (const auto& e : especies) EXPECT_EQ(TRUDaBancoPine::EspecieDocToCodigo(e.especie), e.codigo) << e.especie;
  EXPECT_EQ(TRUDaBancoPine::CodigoToEspecieDoc(31), "CD");
  // A number outside the table becomes OU, so converting a species back does not always restore
  // what was read.
  EXPECT_EQ(TRUDaBancoPine::CodigoToEspecieDoc(7), "OU");
}

TEST_F(Pine, TabelasDeOcorrencia) {
  EXPECT_EQ(pine().CodOcorrenciaToTipo(1), TO::toRetornoRegistroConfirmado);
  EXPECT_EQ(pine().CodOcorrenciaToTipo(43), TO::toRetornoBaixaPorProtesto);
  EXPECT_EQ(pine().CodOcorrenciaToTipo(44), TO::toTipoOcorrenciaNenhum);
  // Code 1 reads as this type as well, but the way back gives 02: several codes may share a type,
  // and the reverse table picks one.
  EXPECT_EQ(pine().TipoOcorrenciaToCod(TO::toRetornoRegistroConfirmado), "02");
  EXPECT_EQ(pine().TipoOcorrenciaToCod(TO::toRetornoTituloEmSer), "");
  EXPECT_EQ(pine().TipoOcorrenciaToDescricao(TO::toRetornoTarifaMensalBaixasCarteira),
            "Tarifa Sobre Baixas – Mês Anterior");
  EXPECT_EQ(pine().TipoOcorrenciaToDescricao(TO::toRetornoTituloEmSer), "");
  struct {
    TO tipo;
    int motivo;
    const char* texto;
  } motivos[] = {{TO::toRetornoBaixaRejeitada, 8, "08-Solicitação de baixa para título em float"},
                 {TO::toRetornoBaixaRejeitada, 9, "09 - Outros Motivos"},
                 {TO::toRetornoInstrucaoRejeitada, 20, "20-Campo livre não informado"},
                 {TO::toRetornoInstrucaoRejeitada, 99, "99-Ocorrência desconhecida na remessa."},
                 {TO::toRetornoRegistroRecusado, 5, "05-Data de Vencimento inválida ou fora do prazo mínimo s"},
                 {TO::toRetornoRegistroRecusado, 54, "54-Banco informado não é nosso correspondente 140-142"},
                 {TO::toRetornoLiquidado, 54, "54 - Outros Motivos"}};
  for (const auto& m : motivos) EXPECT_EQ(pine().CodMotivoRejeicaoToDescricao(m.tipo, m.motivo), m.texto) << m.motivo;
}

TEST_F(Pine, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("112", "123", 150.0);
  // Instruction 94 moves the first message line into the detail, columns 352 to 391, and leaves
  // the other two for the message record.
  a.Instrucao1 = "94";
  a.Mensagem = {"Primeira linha no detalhe", "Segunda linha", "Terceira linha"};
  // The rate is written with four decimals, 2 percent as 20000, while the second title's fixed
  // 2.50 has two and is written as 250. Column 90 tells which applies, 2 or 1.
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.CodigoMulta = TRUDaCodigoMulta::cmPercentual;
  // One day after the due date, hence the 01 that follows the fine; the second title sets no date
  // and has 00.
  a.DataMulta = Date{2025, 3, 11};
  // Five days after the due date, written as 05 in columns 392 and 393.
  a.SetDataProtesto(Date{2025, 3, 15});
  a.ValorDesconto = rtl::Decimal::fromDouble(1.5);
  a.DataDesconto = Date{2025, 3, 1};
  a.Aceite = TRUDaAceiteTitulo::atSim;
  a.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;
  a.Sacado().SacadoAvalista().CNPJCPF = "11.444.777/0001-61";
  a.Sacado().SacadoAvalista().NomeAvalista = "Oficina Central";
  a.Sacado().SacadoAvalista().CEP = "80240-000";
  TRUDaDadosNFe& n = a.CriarNFeNaLista();
  n.NumNFe = "555";
  n.ValorNFe = rtl::Decimal::fromDouble(150.0);
  n.EmissaoNFe = Date{2025, 2, 20};
  n.ChaveNFe = std::string(44, '4');
  TRUDaTitulo& b = titulo("112", "124", 20.0);
  // With no number of its own, the title shows its document number NF-1001 in columns 111 to 120,
  // where the first shows PARC-01.
  b.SeuNumero.clear();
  b.PercentualMulta = rtl::Decimal::fromDouble(2.5);  // a fixed amount
  b.Mensagem = {"Uma linha só"};
  // A guarantor name made only of blanks counts as none, so no type 5 record follows.
  b.Sacado().SacadoAvalista().NomeAvalista = "   ";
  b.EspecieDoc = "NP";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaAlterarValorTitulo;

  const TStringList l = remessa(L::c400);
  // Header, then for the first title a detail, messages, guarantor and invoice; for the second a
  // detail and messages; then the trailer. The sequence number counts all of them.
  ASSERT_EQ(l.size(), 8u);
  for (std::size_t i = 0; i < l.size(); ++i) {
    EXPECT_EQ(Len(l[i]), 400u) << i;
    EXPECT_EQ(col(l[i], 395, 6), IntZero(static_cast<std::int64_t>(i) + 1, 6)) << i;
  }
  conferir(l[0],
           {{1, 26, "01REMESSA01" + PadRight("COBRANCA", 15)}, {27, 20, PadRight("4271234", 20)},
            {77, 18, "643" + PadRight("BANCO PINE", 15)}, {95, 6, "140325"}, {101, 294, std::string(294, ' ')}},
           "header");
  const std::string dvA = pine().CalcularDigitoVerificador(a);
  // Upper-casing leaves accented letters as they are, so the payer reads JOSé; padding to 30
  // counts that letter as one character.
  conferir(l[1],
           {{1, 17, "102" "11222333000181"}, {18, 20, PadRight("4271234", 20)}, {38, 25, PadRight("NF-1001", 25)},
            {63, 27, "0000000123" + dvA + std::string(16, ' ')}, {90, 16, "2" "0000000020000" "01"},
            {106, 5, "  D01"}, {111, 10, PadRight("PARC-01", 10)}, {121, 6, "100325"}, {127, 13, "0000000015000"},
            {140, 8, "643" "00000"}, {148, 9, "01" "A" "200225"}, {157, 4, "9400"}, {174, 6, "010325"},
            {180, 13, "0000000000150"}, {219, 16, "01" "00011144477735"},
            {235, 30, PadRight("JOSé DA SILVA", 30)}, {275, 40, PadRight("RUA DAS FLORES 12 ", 40)},
            {315, 12, PadRight("CENTRO", 12)}, {327, 8, "01310100"}, {335, 17, PadRight("CURITIBA", 15) + "PR"},
            {352, 40, PadRight("PRIMEIRA LINHA NO DETALHE", 40)}, {392, 3, "05" "0"}},
           "detalhe");
  conferir(l[2],
           {{1, 71, "20" + PadRight("SEGUNDA LINHA", 69)}, {72, 69, PadRight("TERCEIRA LINHA", 69)},
            {141, 254, std::string(254, ' ')}},
           "mensagens");
  conferir(l[3],
           {{1, 1, "5"}, {122, 16, "02" "11444777000161"}, {190, 8, "80240000"}, {215, 180, std::string(180, ' ')}},
           "avalista");
  // The invoice date has a four-digit year, unlike the six-digit dates of the detail.
  conferir(l[4], {{1, 81, "4" + PadRight("555", 15) + "0000000015000" "20022025" + std::string(44, '4')}}, "nota");
  const std::string dvB = pine().CalcularDigitoVerificador(b);
  conferir(l[5],
           {{63, 11, "0000000124" + dvB}, {90, 16, "1" "0000000000250" "00"}, {108, 3, "D47"},
            {111, 10, PadRight("NF-1001", 10)}, {148, 2, "02"}, {157, 4, "0000"}, {174, 6, "000000"},
            {352, 40, std::string(40, ' ')}, {392, 2, "00"}},
           "detalhe 2");
  // Without the 94 instruction the one message line goes to the message record.
  conferir(l[6], {{1, 71, "20" + PadRight("UMA LINHA Só", 69)}}, "mensagem 2");
  conferir(l[7], {{1, 2, "9 "}, {2, 393, std::string(393, ' ')}}, "trailer");
  EXPECT_EQ(col(l[7], 395, 6), "000008");

  // A title the bank issues carries no number of its own; with 94 and one line, no record.
  boleto.ListadeBoletos().Clear();
  // Changes the number columns to zeros and column 108 from D to 1 for the title that follows.
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  TRUDaTitulo& c = titulo("112", "125");
  // The 94 is honoured in the second instruction too, not just in the first.
  c.Instrucao2 = "94";
  c.Mensagem = {"No detalhe"};
  // From here on this name hides the fixture's banco() until the test ends.
  const TStringList banco = remessa(L::c400);
  ASSERT_EQ(banco.size(), 3u);
  EXPECT_EQ(col(banco[1], 63, 27), std::string(11, '0') + std::string(16, ' '));
  EXPECT_EQ(col(banco[1], 108, 1), "1");
  EXPECT_EQ(col(banco[1], 352, 40), PadRight("NO DETALHE", 40));
  try {
    remessa(L::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNAB 240 não implementado para esse Banco!");
  }
}

// Builds a return of header, details and trailer. Without details it adds a bare one, so that the
// checks on assignor and company number have a record to work on. The code goes into the header
// from column 27, where the reader compares it with the assignor.
TStringList retornoPine(const std::string& codigo, std::vector<std::string> detalhes) {
  if (detalhes.empty()) detalhes.push_back(registro(400, {{1, "1"}}));
  TStringList r = {registro(400, {{1, "02RETORNO01COBRANCA"}, {27, codigo}, {47, "AUTO PECAS SILVA"},
                                  {77, "643BANCO PINE"}, {95, "120325"}, {109, "00042"}})};
  // Each detail is copied and its columns 2 to 17 overwritten with the configured company's type
  // and number, so callers need not supply them.
  for (std::string d : detalhes) r.push_back(d.replace(1, 16, "02" "11222333000181"));
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

TEST_F(Pine, Retorno400) {
  const TStringList ret = retornoPine(
      "4271234",
      {registro(400, {{1, "1"}, {38, "NF-1001"}, {63, "0000000123"}, {83, "112"}, {95, "99999999999"},
                      {108, "2" "16" "110325" "PARC-01"}, {147, "100325" "0000000015000"}, {174, "02"},
                      {228, "0000000000010" "0000000000020" "0000000014970" "0000000000100"},
                      {378, "0500AA    "}}),
       // The credit date shares its first two columns with the fifth reason code.
       registro(400, {{1, "1"}, {63, "0000000124"}, {108, "X" "06"}, {147, "00"}, {174, "77"}, {378, "0510"},
                      {386, "130325"}})});
  lerRetorno(ret);
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  // The text keeps its trailing blanks: it is the full 25 columns, not a trimmed value.
  EXPECT_EQ(t.NumeroDocumento, PadRight("NF-1001", 25));
  EXPECT_EQ(t.SeuNumero, PadRight("PARC-01", 10));
  EXPECT_EQ(t.NossoNumero(), "0000000123");
  EXPECT_EQ(t.Carteira(), "112");
  EXPECT_EQ(t.EspecieDoc, "NP");
  EXPECT_EQ(t.CaracTitulo, TRUDaCaracTitulo::tcVinculada);
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoInstrucaoRejeitada);
  EXPECT_EQ(t.DataOcorrencia, (Date{2025, 3, 11}));
  // Of the pairs 05, 00, AA and blanks just the first is kept, since zeros, letters and blanks are
  // passed over.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"05"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"05-Data de Vencimento inválida ou fora do prazo mínimo s"}));
  EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 10}));
  // Raw values have four decimals, so 1500000 is 150.00, read from 15000 cents.
  EXPECT_EQ(t.ValorDocumento().raw(), 1500000);
  EXPECT_EQ(t.ValorAbatimento.raw(), 1000);
  EXPECT_EQ(t.ValorDesconto.raw(), 2000);
  EXPECT_EQ(t.ValorPago.raw(), 1497000);
  EXPECT_EQ(t.ValorMoraJuros.raw(), 10000);
  // The amount received is the paid value plus interest: 149.70 + 1.00 = 150.70.
  EXPECT_EQ(t.ValorRecebido.raw(), 1507000);
  EXPECT_TRUE(t.DataCredito.isNull());
  // The file has nines from column 95 on, but Pine on its own takes no correspondent number from
  // them.
  EXPECT_TRUE(t.Adicionais().NossoNumeroCorrespondente.empty());
  const TRUDaTitulo& u = boleto.ListadeBoletos()[1];
  EXPECT_EQ(u.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  // In a settled title the reason columns are not read, which also keeps the 13 of the credit date
  // from becoming a reason.
  EXPECT_TRUE(u.MotivoRejeicaoComando.empty());
  // A letter in column 108 does not stop the reading; the title counts as direct. An unknown
  // species likewise becomes OU.
  EXPECT_EQ(u.CaracTitulo, TRUDaCaracTitulo::tcDireta);
  EXPECT_EQ(u.EspecieDoc, "OU");
  // A due date of 00 and blanks leaves the field null instead of raising an error.
  EXPECT_TRUE(u.Vencimento().isNull());
  EXPECT_EQ(u.DataCredito, (Date{2025, 3, 13}));

  try {
    lerRetorno(retornoPine("999", {}));
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Código da Empresa do arquivo inválido 999 c:4271234");
  }
  TStringList outroCnpj = retornoPine("4271234", {});
  // Index 3 is column 4, the company's number after its two-digit type. The header code is right
  // here, so this mismatch alone causes the refusal.
  outroCnpj[1].replace(3, 14, "11444777000161");
  EXPECT_THROW(lerRetorno(outroCnpj), ERUDaBoletoException);
  // With this set, the code 999 refused above is accepted, and the assignor takes its code and
  // name from the header.
  boleto.LeCedenteRetorno = true;
  lerRetorno(retornoPine("999", {}), false, "\n");
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "999");
  EXPECT_EQ(boleto.Cedente().Nome, "AUTO PECAS SILVA");
}

// The same boleto setup for Pine titles that go out under Bradesco's number and barcode rules,
// with an account that the free field pads to seven digits.
class PineBradesco : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoPineBradesco);
    boleto.Cedente().SetConta("654321");
  }
  TRUDaBancoClass& pb() { return banco(); }
};

TEST_F(PineBradesco, DigitoCodigoDeBarrasECampos) {
  EXPECT_EQ(pb().Nome, "Bradesco");
  EXPECT_EQ(boleto.Banco().Digito(), 2);
  EXPECT_EQ(pb().LocalPagamento(), "Pagável preferencialmente na Rede Bradesco ou Bradesco Expresso");
  struct {
    const char* nn;
    const char* digito;
  } digitos[] = {{"1", "1"}, {"2", "P"}, {"7", "0"}};
  for (const auto& d : digitos) EXPECT_EQ(pb().CalcularDigitoVerificador(titulo("09", d.nn)), d.digito) << d.nn;
  EXPECT_EQ(pb().MontarCampoNossoNumero(titulo("09", "2")), "09/00000000002-P");
  EXPECT_EQ(pb().MontarCampoCodigoCedente(titulo("09", "2")), "3064-3/654321-8");
  std::set<char> gerais;
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& t = titulo("09", std::to_string(n * 104729), 7.89 * n, kVencimentos[n % 4]);
    EXPECT_EQ(pb().CalcularDigitoVerificador(t), referencia::dv11P("09" + t.NossoNumero())) << n;
    const std::string cb = pb().MontarCodigoBarras(t);
    // Agency, two-digit wallet, eleven-digit number, seven-digit account and a closing zero make
    // 25. Neither the number's check digit nor the account's is part of it.
    EXPECT_EQ(cb, codigoBarras("237", t, "3064" "09" + t.NossoNumero() + "0654321" "0")) << n;
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
}

TEST_F(PineBradesco, RemessaERetornoDePine) {
  TRUDaTitulo& a = titulo("09", "2", 10.0);
  a.Sacado().SacadoAvalista().CNPJCPF = "11.444.777/0001-61";
  a.Sacado().SacadoAvalista().NomeAvalista = "Oficina Central";
  const TStringList l = remessa(L::c400);
  ASSERT_EQ(l.size(), 3u);  // no guarantor record for a correspondent
  // The file is still addressed to Pine, 643, although each title's bank columns carry 237.
  EXPECT_EQ(col(l[0], 77, 18), "643" + PadRight("BANCO PINE", 15));
  // Pine's own eleven number columns hold zeros; after one more zero comes Bradesco's number with
  // its digit P, then three blanks.
  EXPECT_EQ(col(l[1], 63, 27), std::string(11, '0') + "0" "00000000002P" "   ");
  EXPECT_EQ(col(l[1], 108, 1), "4");
  EXPECT_EQ(col(l[1], 140, 3), "237");
  // Instead of a record of its own, the guarantor's name goes into the columns Pine uses for the
  // first message.
  EXPECT_EQ(col(l[1], 352, 40), PadRight("OFICINA CENTRAL", 40));
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  const TStringList banco = remessa(L::c400);
  // When the bank issues, the correspondent's number is zeroed as well, and column 108 changes
  // from 4 to 7.
  EXPECT_EQ(col(banco[1], 63, 27), std::string(24, '0') + "   ");
  EXPECT_EQ(col(banco[1], 108, 1), "7");

  lerRetorno(retornoPine("4271234", {registro(400, {{1, "1"}, {63, "0000000002"}, {95, "00000000002"},
                                                    {108, "1" "02"}})}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), "00000000002");
  // The correspondent number from column 95 is kept here, unlike in the reading for Pine alone.
  EXPECT_EQ(boleto.ListadeBoletos()[0].Adicionais().NossoNumeroCorrespondente, "00000000002");
}

}  // namespace
}  // namespace boleto
