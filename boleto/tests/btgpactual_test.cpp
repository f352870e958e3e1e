// BTG Pactual: nosso-número digit text, barcode and printed fields, the CNAB 240
// remittance field by field (P, Q, R, S and the trailers' counts and total), the return
// through the generic reader with the bank's columns and tables, CNAB 400 refused.
#include "boleto/banks/RUDaBancoBTGPactual.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;
using L = TRUDaLayoutRemessa;

// Setup shared by the BTG Pactual tests. The agreement code set here is expected in the file
// header at column 33, padded to 20 characters.
class BTGPactual : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBTGPactual);
    boleto.Cedente().Convenio = "BTG123";
  }
};

TEST_F(BTGPactual, DigitoCodigoDeBarrasECampos) {
  // Digits seen during the loop. The later check for both "P" and "0" makes sure that the 39
  // numbers reach the two special results and not just the ordinary ones.
  std::set<std::string> digitos;
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  std::set<char> gerais;
  for (int n = 1; n < 40; ++n) {
    TRUDaTitulo& t = titulo("1", std::to_string(n), 5.55 * n, vencimentos[n % 4]);
    const std::string dv = referencia::dv11P("01" + t.NossoNumero());
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv) << n;
    digitos.insert(dv);
    EXPECT_EQ(banco().MontarCampoNossoNumero(t), "001/" + t.NossoNumero() + "-" + dv);
    const std::string cb = banco().MontarCodigoBarras(t);
    // The 25 free digits are agency 3064, the portfolio in two digits, the 11-digit number,
    // account 1234567 and a final zero. The printed field pads the same portfolio to three digits
    // instead.
    EXPECT_EQ(cb, codigoBarras("208", t, "3064" "01" + t.NossoNumero() + "1234567" "0")) << n;
    gerais.insert(cb[4]);
  }
  EXPECT_TRUE(digitos.count("P") && digitos.count("0"));
  EXPECT_GE(gerais.size(), 3u);
  EXPECT_EQ(banco().MontarCampoCodigoCedente(titulo("1", "1")), "3064/4271234");
  // This bank accepts a beneficiary without agency or account check digits, so neither check may
  // throw once both are empty.
  boleto.Cedente().AgenciaDigito.clear();
  boleto.Cedente().ContaDigito.clear();
  EXPECT_NO_THROW(banco().EhObrigatorioAgenciaDV());
  EXPECT_NO_THROW(banco().EhObrigatorioContaDV());
  EXPECT_THROW(banco().MontarCampoNossoNumero(titulo("AB", "1")), ERUDaBoletoException);
}

TEST_F(BTGPactual, Tabelas) {
  EXPECT_EQ(banco().CodOcorrenciaToTipo(0), TO::toTipoOcorrenciaNenhum);
  EXPECT_EQ(banco().CodOcorrenciaToTipo(10), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(banco().CodOcorrenciaToTipo(62), TO::toRetornoTituloSustadoJudicialmente);
  // Reading and writing use separate mappings: code 62 is read as this type, but the type is
  // written as 63. Code 10 is read as toRetornoOutrasOcorrencias, which has no code to go back to.
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoTituloSustadoJudicialmente), "63");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoOutrasOcorrencias), "");
  // A reason number has meaning only together with its occurrence type. Unknown numbers fall back
  // to "XX-Outros motivos" for refused or confirmed entries, but give an empty text for
  // settlements and for a type without a table.
  struct {
    TO tipo;
    int motivo;
    const char* texto;
  } motivos[] = {{TO::toRetornoRegistroRecusado, 8, "08-Nosso Número Inválido"},
                 {TO::toRetornoRegistroRecusado, 90, "XX-Outros motivos"},
                 {TO::toRetornoRegistroConfirmado, 0, "XX-Outros motivos"},
                 {TO::toRetornoInstrucaoRejeitada, 99, "99-Rejeição da alteração do número do título dado pelo Beneficiário"},
                 {TO::toRetornoAlteracaoDadosRejeitados, 63, "63-Entrada para Título já Cadastrado"},
                 {TO::toRetornoDebitoTarifas, 14, "14-Tarifa Sobre Reapresentação Automática"},
                 {TO::toRetornoLiquidado, 34, "34-Liquidado Office Banking"},
                 {TO::toRetornoLiquidado, 16, ""},
                 {TO::toRetornoTituloEmSer, 1, ""}};
  for (const auto& m : motivos) EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(m.tipo, m.motivo), m.texto) << m.motivo;
}

TEST_F(BTGPactual, Remessa240CampoACampo) {
  // The first title needs four segments: P and Q, then R for the fine and the first two messages,
  // and S for the third message. The second title has no fine or messages and stops at P and Q, so
  // the file has six segments plus two headers and two trailers.
  TRUDaTitulo& a = titulo("1", "123", 150.0);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 11};
  a.Mensagem = {"Linha um com mais de quarenta caracteres, cortada", "Dois", "Três"};
  a.ValorDesconto = rtl::Decimal::fromInt(3);
  a.TipoDesconto = TRUDaTipoDesconto::tdPercentualAteDataInformada;
  a.DataDesconto = Date{2025, 3, 5};
  a.SetDataProtesto(Date{2025, 3, 11});
  a.DataBaixa = Date{2025, 4, 9};
  a.EspecieDoc = "dm";
  a.Aceite = TRUDaAceiteTitulo::atSim;
  a.SetCodigoMora("1");
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.1);
  a.DataMoraJuros = Date{2025, 3, 11};
  TRUDaTitulo& b = titulo("1", "124", 10.0);
  b.EspecieDoc = "XYZ";
  b.ValorDesconto = rtl::Decimal::fromInt(1);  // no date
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarAbatimento;
  b.Sacado().Numero.clear();
  b.Sacado().SacadoAvalista().CNPJCPF = "123";
  b.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;

  const TStringList l = remessa(L::c240);
  ASSERT_EQ(l.size(), 10u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  conferir(l[0],
           {{1, 18, "20800000" + std::string(9, ' ') + "2"}, {19, 14, "11222333000181"}, {33, 20, PadRight("BTG123", 20)},
            {53, 19, "03064" "3" "000001234567" "8"}, {72, 1, " "}, {103, 30, PadRight("BANCO BTG PACTUAL S.A.", 30)},
            {143, 29, "1" "14032025" "090807" "000007" "103" "01600"}, {172, 69, std::string(69, ' ')}},
           "header de arquivo");
  conferir(l[1],
           {{1, 18, "20800011R01  060 2"}, {19, 15, "011222333000181"}, {54, 20, "03064" "3" "000001234567" "8" " "},
            {184, 24, "00000000" "14032025" "00000000"}},
           "header de lote");
  // The terms at column 221 are days counted from the due date of 10/03/2025: protest on 11/03
  // gives 01 and write-off on 09/04 gives 030. The percentage discount uses code 2, and its 3% is
  // written with two implied decimals as 300.
  conferir(l[2],
           {{1, 17, "2080001300001P 01"}, {18, 20, "03064" " " "000001234567" "8" " "},
            {38, 20, PadRight("00000000123", 20)}, {58, 5, "1" "2" "1" "2" "2"}, {63, 15, PadRight("NF-1001", 15)},
            {78, 23, "10032025" "000000000015000"}, {101, 9, "00000" " " "02" "A"}, {110, 9, "20022025" "1"},
            {119, 23, "11032025" "000000000000010"}, {142, 9, "2" "05032025"}, {151, 15, "000000000000300"},
            {196, 25, PadRight("NF-1001", 25)}, {221, 7, "1" "01" "1" "030"}, {228, 13, "09" + std::string(10, '0') + " "}},
           "segmento P");
  conferir(l[3],
           {{1, 18, "2080001300002Q 011"}, {19, 15, "000011144477735"}, {74, 40, PadRight("Rua das Flores, 12", 40)},
            {129, 8, "01310100"}, {154, 16, "0" + std::string(15, '0')}, {210, 31, "000" + std::string(20, '0') + "        "}},
           "segmento Q");
  // Each message has 40 columns, so the first is cut after "caracteres" and the second starts at
  // column 140. Letter case is kept as entered.
  conferir(l[4],
           {{1, 17, "2080001300003R 01"}, {18, 48, "0" + std::string(23, '0') + "0" + std::string(23, '0')},
            {66, 24, "2" "11032025" "000000000000200"}, {90, 10, std::string(10, ' ')},
            {100, 80, "Linha um com mais de quarenta caracteres" + PadRight("Dois", 40)}, {180, 61, std::string(61, ' ')}},
           "segmento R");
  conferir(l[5],
           {{1, 18, "2080001300004S 012"}, {19, 200, PadRight("Três", 40) + std::string(160, ' ')},
            {219, 22, std::string(22, ' ')}},
           "segmento S");
  // The record number continues across titles, hence 00005 after the first title's four segments.
  // An unknown document type becomes 99, and the absent protest and write-off are coded 3 and 2
  // with no term.
  conferir(l[6],
           {{9, 9, "00005P 01"}, {107, 2, "99"}, {118, 1, " "}, {142, 9, "3" "00000000"}, {221, 7, "3" "00" "2" "   "}},
           "segmento P 2");
  // With the house number empty, the address is written without the comma that would precede it.
  conferir(l[7], {{74, 40, PadRight("Rua das Flores", 40)}, {154, 16, "2" "123000000000000"}}, "segmento Q 2");
  // The batch count includes its own header and trailer, so six segments give 8. The total is
  // 150.00 + 10.00, or 16000 cents.
  conferir(l[8],
           {{1, 17, "20800015" + std::string(9, ' ')}, {18, 29, "000008" "000000" "00000000000016000"},
            {47, 69, std::string(69, '0')}},
           "trailer de lote");
  // The file trailer counts one batch and all ten records, its own included.
  conferir(l[9], {{1, 8, "20899999"}, {18, 18, "000001" "000010" "000000"}}, "trailer");

  // The next file counts only its own titles.
  boleto.ListadeBoletos().Clear();
  titulo("1", "125", 10.0);
  const TStringList outra = remessa(L::c240);
  EXPECT_EQ(col(outra[2], 9, 5), "00001");
  // One title gives two segments, so the batch count is 4 and the total 1000 cents; a counter or
  // sum left over from the first file would show here.
  EXPECT_EQ(col(outra[4], 18, 29), "000004" "000000" "00000000000001000");
  // 120 days of protest do not fit the two-digit term: refused, not cut to 12.
  boleto.ListadeBoletos().Clear();
  titulo("1", "126").SetDataProtesto(Date{2025, 7, 8});
  EXPECT_THROW(remessa(L::c240), ERUDaBoletoException);
  // The title with the 120-day protest is still in the list, so the exact message shows that the
  // layout is refused before its term is looked at.
  try {
    remessa(L::c400);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Não permitido para o layout CNAB400 deste banco.");
  }
}

TEST_F(BTGPactual, Retorno240PeloLeitorGenerico) {
  // Segments T and U describe one title between them: T brings the identification, due date and
  // reasons, while U brings the occurrence date at column 158 and the credit date at 146.
  lerRetorno({registro(240, {{1, "20800000"}, {18, "211222333000181"}, {143, "2" "12032025"}, {158, "000042"}}),
              registro(240, {{1, "20800011"}}),
              registro(240, {{1, "2080001300001T 03"}, {39, "01"}, {47, "00000000123"}, {58, "1" "NF-1001"},
                             {74, "10032025" "000000000015000"}, {106, "PARC-01"}, {214, "0800  90"}}),
              registro(240, {{1, "2080001300002U 03"}, {78, "000000000015000"}, {146, "13032025"},
                             {158, "11032025"}}),
              registro(240, {{1, "20800015"}}), registro(240, {{1, "20899999"}})});
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "00000000123");
  EXPECT_EQ(t.Carteira(), "01");
  EXPECT_EQ(t.NumeroDocumento, PadRight("NF-1001", 15));  // the due date after it is not part of it
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // The reasons are read in pairs from column 214. "0800  90" splits into 08, 00, a blank pair and
  // 90; the zero and blank pairs are skipped, and each remaining one gets a description from the
  // table for refused entries.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"08", "90"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"08-Nosso Número Inválido", "XX-Outros motivos"}));
  EXPECT_EQ(t.DataOcorrencia, (Date{2025, 3, 11}));
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  // The bank code in this header is correct, so a CNAB 400 return is refused for its layout.
  EXPECT_THROW(lerRetorno({registro(400, {{1, "02RETORNO"}, {77, "208"}}), registro(400, {{1, "9"}})}),
               ERUDaBoletoException);
}

}  // namespace
}  // namespace boleto
