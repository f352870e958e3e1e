// The CNAB 240 returns of every layout that reads them against a reference file: each
// layout's own header and trailers around titles of a segment T and a segment U whose
// amounts and dates all differ (zeros and blanks among them), read with the assignor
// taken from the file, and every value the reading sets on a title listed, or the
// reader's refusal, as each layout read them when its readers were checked field by
// field; so that sharing the readers' blocks changes no value.
#include "arquivo_referencia.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;

class SegmentoU240Referencia : public testing::FixtureBanco {};

std::string valoresLidos(TRUDaBoleto& b) {
  std::ostringstream o;
  auto data = [](const Date& d) { return d.isNull() ? std::string("-") : FormatDate(d, "dd/mm/yyyy"); };
  for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
    TRUDaTitulo& t = b.ListadeBoletos()[i];
    o << "  " << i << ": nn [" << t.NossoNumero() << "] oc " << EnumName(t.OcorrenciaOriginal.Tipo) << " valor "
      << t.ValorDocumento().raw() << " mora " << t.ValorMoraJuros.raw() << " desc " << t.ValorDesconto.raw()
      << " abat " << t.ValorAbatimento.raw() << " iof " << t.ValorIOF.raw() << " pago " << t.ValorPago.raw()
      << " receb " << t.ValorRecebido.raw() << " outras " << t.ValorOutrasDespesas.raw() << " créditos "
      << t.ValorOutrosCreditos.raw() << " desp " << t.ValorDespesaCobranca.raw() << " ocorrência "
      << data(t.DataOcorrencia) << " crédito " << data(t.DataCredito) << "\n";
  }
  return o.str();
}

TEST_F(SegmentoU240Referencia, RetornosDosLayouts) {
  std::string lido;
  for (const auto tipo : tiposDeCobranca()) {
    Configurar(tipo);
    boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
    boleto.Cedente().Convenio = "1234567";
    boleto.Cedente().Modalidade = "01";
    boleto.ListadeBoletos().Clear();
    TStringList linhas = retornoSemMovimento(TRUDaLayoutRemessa::c240);
    // A layout that writes no CNAB 240 remittance and reads its returns: a file header, a
    // batch header and the trailers as such banks send them.
    if (linhas.empty() && (tipo == TRUDaTipoCobranca::cobUniprime || tipo == TRUDaTipoCobranca::cobHSBC)) {
      const std::string numero = IntZero(banco().Numero, 3);
      linhas = {testing::registro(240, {{1, numero + "00000"}, {18, "211222333000181"}, {33, "1234567"},
                                        {53, "03064" "3" "000001234567" "8"}, {73, "AUTO PECAS SILVA LTDA"},
                                        {143, "2"}, {144, "14032025"}, {158, "000007"}}),
                testing::registro(240, {{1, numero + "00011"}, {9, "T"}}),
                testing::registro(240, {{1, numero + "00015"}}), testing::registro(240, {{1, numero + "99999"}})};
    }
    if (linhas.size() < 3) continue;
    const std::string banco = linhas[0].substr(0, 3);
    TStringList detalhes;
    for (int n = 0; n < 3; ++n) {
      auto valor = [&](int k) { return IntZero(n == 1 && k % 2 == 0 ? 0 : 100 * k + 7 * n + 1, 15); };
      detalhes.push_back(testing::registro(
          240, {{1, banco}, {4, "0001"}, {8, "3"}, {9, IntZero(2 * n + 1, 5)}, {14, "T"}, {16, n == 2 ? "02" : "06"},
                {18, "03064" "3" "000001234567" "8"}, {38, IntZero(4711 + n, 20)}, {58, "1"},
                {59, "NF-" + std::to_string(n)}, {74, "10032025"}, {82, IntZero(12345 + n, 15)},
                {97, "237"}, {100, "03064"}, {106, "PARC-" + std::to_string(n)}, {133, "1"},
                {134, "111444777000161"}, {149, "JOSE DA SILVA"}, {199, IntZero(250 + n, 15)},
                {214, n == 2 ? "0102" : "00"}}));
      detalhes.push_back(testing::registro(
          240, {{1, banco}, {4, "0001"}, {8, "3"}, {9, IntZero(2 * n + 2, 5)}, {14, "U"}, {16, n == 2 ? "02" : "06"},
                {18, valor(1)}, {33, valor(2)}, {48, valor(3)}, {63, valor(4)}, {78, valor(5)}, {93, valor(6)},
                {108, valor(7)}, {123, valor(8)}, {138, n == 1 ? "00000000" : "1" + std::to_string(n + 1) + "032025"},
                {146, n == 1 ? "        " : "1" + std::to_string(n + 4) + "032025"}}));
    }
    linhas.insert(linhas.begin() + 2, detalhes.begin(), detalhes.end());
    lido += std::string(EnumName(tipo)) + ":\n";
    boleto.LeCedenteRetorno = true;
    try {
      lerRetorno(linhas, false);
      lido += valoresLidos(boleto);
    } catch (const std::exception& e) {
      lido += std::string("  recusado: ") + e.what() + "\n";
    }
    boleto.LeCedenteRetorno = false;
  }
  testing::conferirReferencia(lido, "segmentou240_retorno.txt");
}

}  // namespace
}  // namespace boleto
