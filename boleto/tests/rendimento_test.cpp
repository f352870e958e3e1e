// Banco Rendimento: nosso-número digit, barcode and printed fields, the CNAB 400 detail
// with its seven-digit sequence and message record, and the return with its reasons.
#include "boleto/banks/RUDaBancoRendimento.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;
using L = TRUDaLayoutRemessa;

class Rendimento : public testing::FixtureBanco {
 protected:
  void SetUp() override { Configurar(TRUDaTipoCobranca::cobBancoRendimento); }
};

TEST_F(Rendimento, DigitoCodigoDeBarrasECampos) {
  struct {
    const char* nn;
    const char* digito;
  } digitos[] = {{"0", "3"}, {"1", "1"}, {"2", "P"}, {"7", "0"}};
  for (const auto& d : digitos) EXPECT_EQ(banco().CalcularDigitoVerificador(titulo("09", d.nn)), d.digito) << d.nn;
  EXPECT_EQ(banco().MontarCampoNossoNumero(titulo("09", "2")), "09/00000000002-P");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(titulo("09", "2")), "3064-3/1234567-8");
  std::set<char> gerais;
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& t = titulo("09", std::to_string(n * 65537), 2.22 * n, vencimentos[n % 4]);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), referencia::dv11P("09" + t.NossoNumero())) << n;
    const std::string cb = banco().MontarCodigoBarras(t);
    EXPECT_EQ(cb, codigoBarras("633", t, "3064" "09" + t.NossoNumero() + "1234567" "0")) << n;
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
}

TEST_F(Rendimento, Tabelas) {
  EXPECT_EQ(banco().CodOcorrenciaToTipo(41), TO::toRetornoLiquidadoAposBaixaOuNaoRegistro);
  EXPECT_EQ(banco().CodOcorrenciaToTipo(99), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoDespesasProtesto), "43");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoProtestado), "02");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoProtestado), "02-Entrada Confirmada");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidadoAposBaixaOuNaoRegistro), "");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoBaixaPorProtesto),
            "40-Tarifa de Entrada (debitada na Liquidação) ");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(10), TO::toRemessaNaoProtestar);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(3), TO::toRemessaRegistrar);
  struct {
    TO tipo;
    int motivo;
    const char* texto;
  } motivos[] = {{TO::toRetornoRegistroRecusado, 10, "10-Logradouro não informado "},
                 {TO::toRetornoRegistroRecusado, 7, "007 - Outros Motivos"},
                 {TO::toRetornoLiquidadoEmCartorio, 8, "08-Solicitação de baixa para título em float"},
                 {TO::toRetornoBaixadoFrancoPagamento, 99, "99-Ocorrência desconhecida na remessa"},
                 {TO::toRetornoLiquidado, 3, ""}};
  for (const auto& m : motivos) EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(m.tipo, m.motivo), m.texto);
}

TEST_F(Rendimento, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("09", "2", 100.0);
  a.MultaValorFixo = true;
  a.PercentualMulta = rtl::Decimal::fromInt(2);  // 2,00 of 100,00: 2%
  a.SetDataProtesto(Date{2025, 3, 11});
  a.EspecieDoc = " DM ";
  a.Mensagem = {"Primeira", "Segunda", "Terceira"};
  a.DataDesconto = Date{1999, 12, 31};
  a.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  TRUDaTitulo& b = titulo("09", "3", 10.0);
  b.CaracTitulo = TRUDaCaracTitulo::tcVinculada;
  b.EspecieDoc = "RC";
  b.Mensagem = {"Uma só"};
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtesto;

  const TStringList l = remessa(L::c400);
  ASSERT_EQ(l.size(), 5u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  conferir(l[0],
           {{27, 20, PadLeft("4271234", 14, '0') + std::string(6, ' ')}, {77, 18, "633" + PadRight("RENDIMENTO", 15)},
            {95, 6, "140325"}, {395, 6, "000001"}},
           "header");
  conferir(l[1],
           {{1, 31, "1" "01" "11222333000181" + PadLeft("4271234", 14, '0')}, {32, 31, std::string(31, ' ')},
            {63, 27, std::string(11, '0') + std::string(16, ' ')}, {90, 16, "2" "0000000020000" "01"},
            {106, 5, "  1" "01"}, {111, 10, PadRight("NF-1001", 9) + " "}, {121, 19, "100325" "0000000010000"},
            {140, 17, "633" "00000" "01" "N" "200225" }, {157, 4, "0000"}, {174, 6, "000000"},
            {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSé DA SILVA", 40)},
            {275, 40, PadRight("RUA DAS FLORES 12 ", 40)}, {327, 8, "01310-10"},
            {352, 30, PadRight("MARIA SOUZA", 30)}, {392, 2, "01"}, {394, 7, "0000002"}},
           "detalhe");
  conferir(l[2],
           {{1, 82, "20" + PadRight("SEGUNDA", 80)}, {83, 80, PadRight("TERCEIRA", 80)}, {163, 232, std::string(232, ' ')},
            {395, 6, "000003"}},
           "mensagem");
  conferir(l[3], {{108, 3, "2" "19"}, {148, 2, "RC"}, {392, 9, "00" "0000004"}}, "detalhe 2");
  conferir(l[4], {{1, 1, "9"}, {395, 6, "000005"}}, "trailer");

  // 150 days of protest do not fit the field; another characteristic has no code.
  boleto.ListadeBoletos().Clear();
  titulo("09", "4").SetDataProtesto(Date{2025, 8, 7});
  EXPECT_THROW(remessa(L::c400), ERUDaBoletoException);
  boleto.ListadeBoletos().Clear();
  titulo("09", "4").CaracTitulo = TRUDaCaracTitulo::tcCaucionada;
  EXPECT_THROW(remessa(L::c400), ERUDaBoletoException);
  // No CNAB 240 remittance of headers without titles.
  EXPECT_THROW(remessa(L::c240), ERUDaBoletoException);
}

TStringList retorno(const std::string& codigo, std::vector<std::string> detalhes) {
  if (detalhes.empty()) detalhes.push_back(registro(400, {{1, "1"}}));
  TStringList r = {registro(400, {{1, "02RETORNO01COBRANCA"}, {27, codigo}, {47, "AUTO PECAS"}, {77, "633"},
                                  {95, "120325"}, {109, "00042"}})};
  for (std::string d : detalhes) r.push_back(d.replace(1, 16, "02" "11222333000181"));
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

TEST_F(Rendimento, Retorno400) {
  const std::string codigo = PadLeft("4271234", 14, '0');
  lerRetorno(retorno(codigo, {registro(400, {{1, "1"}, {38, "PARC-01"}, {63, "000000002"}, {108, "9" "03" "110325"},
                                             {117, " NF-1001  "}, {147, "100325" "0000000010000"},
                                             {254, "0000000009000"}, {296, "000000"}, {378, "00000003"},
                                             {386, "130325"}}),
                              registro(400, {{1, "2"}}),
                              registro(400, {{1, "1"}, {109, "06"}, {147, "00"}, {378, "ABCDEFGH"}})}));
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "00000000002");
  EXPECT_EQ(t.Carteira(), "09");
  EXPECT_EQ(t.NumeroDocumento, "NF-1001");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"00000003"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"03-CEP inválido – Não temos cobrador – Cobrador não Localizado"}));
  EXPECT_EQ(t.ValorRecebido.raw(), 900000);
  // The credit date where it stands, even with zeros at 296-301.
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  const TRUDaTitulo& u = boleto.ListadeBoletos()[1];
  EXPECT_TRUE(u.MotivoRejeicaoComando.empty());
  EXPECT_TRUE(u.Vencimento().isNull());
  EXPECT_TRUE(u.DataCredito.isNull());

  try {
    lerRetorno(retorno(PadLeft("1", 14, '0'), {}));
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Código da Empresa do arquivo inválido.");
  }
  boleto.LeCedenteRetorno = true;
  TStringList cpf = retorno("99", {});
  cpf[1].replace(1, 16, "01" "000" "11144477735");
  lerRetorno(cpf, false, "\n");
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pFisica);
  EXPECT_EQ(fiscal::DocumentoSemMascara(boleto.Cedente().CNPJCPF()), "11144477735");
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "99");
}

}  // namespace
}  // namespace boleto
