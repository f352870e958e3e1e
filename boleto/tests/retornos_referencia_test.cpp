// The CNAB 240 and 400 return readers of every layout against reference files: each
// layout's own header and trailers around details whose columns all differ (a filled
// detail with realistic codes, dates and amounts, one of zeros and blanks, and one whose
// every column holds its own digits), read with the assignor taken from the file and
// checked against the configured one; the file's dates and number, the assignor and
// every value the reading sets on a title listed, or the reader's refusal, as each
// layout read them before its reader was moved onto the shared one; so that moving a
// reader changes no value.
#include "arquivo_referencia.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::registro;

class RetornosReferencia : public testing::FixtureBanco {
 protected:
  // The layout with the assignor's name in the letters a record holds.
  void configurar(TRUDaTipoCobranca tipo) {
    Configurar(tipo);
    boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
  }

  static std::string data(const Date& d) { return d.isNull() ? std::string("-") : FormatDate(d, "dd/mm/yyyy"); }

  std::string lidos() {
    std::ostringstream o;
    const TRUDaCedente& c = boleto.Cedente();
    o << "  arquivo " << data(boleto.DataArquivo) << " nº " << boleto.NumeroArquivo << " crédito "
      << data(boleto.DataCreditoLanc) << "; cedente [" << c.Nome << "] [" << c.CNPJCPF() << "] "
      << EnumName(c.TipoInscricao) << " código [" << c.CodigoCedente << "] convênio [" << c.Convenio << "] ag ["
      << c.Agencia() << "-" << c.AgenciaDigito << "] conta [" << c.Conta() << "-" << c.ContaDigito << "] modalidade ["
      << c.Modalidade << "]\n";
    for (int i = 0; i < boleto.ListadeBoletos().Count(); ++i) {
      TRUDaTitulo& t = boleto.ListadeBoletos()[i];
      o << "  " << i << ": nn [" << t.NossoNumero() << "] cart [" << t.Carteira() << "] seu [" << t.SeuNumero
        << "] doc [" << t.NumeroDocumento << "] esp [" << t.EspecieDoc << "] venc " << data(t.Vencimento()) << " oc "
        << EnumName(t.OcorrenciaOriginal.Tipo) << " [" << t.OcorrenciaOriginal.Descricao() << "]\n     valor "
        << t.ValorDocumento().raw() << " desp " << t.ValorDespesaCobranca.raw() << " outras "
        << t.ValorOutrasDespesas.raw() << " iof " << t.ValorIOF.raw() << " abat " << t.ValorAbatimento.raw()
        << " desc " << t.ValorDesconto.raw() << " receb " << t.ValorRecebido.raw() << " pago " << t.ValorPago.raw()
        << " mora " << t.ValorMoraJuros.raw() << " créditos " << t.ValorOutrosCreditos.raw() << "\n     ocorrência "
        << data(t.DataOcorrencia) << " crédito " << data(t.DataCredito) << " baixa " << data(t.DataBaixa)
        << " carac " << EnumName(t.CaracTitulo) << " aceite " << EnumName(t.Aceite) << " liq " << t.Liquidacao.Banco
        << "/" << t.Liquidacao.Agencia << "/" << t.Liquidacao.Origem << "/" << t.Liquidacao.FormaPagto << " cód ["
        << t.CodigoLiquidacao << "] [" << t.CodigoLiquidacaoDescricao << "]\n     sacado "
        << EnumName(t.Sacado().Pessoa) << " [" << t.Sacado().CNPJCPF << "] [" << t.Sacado().NomeSacado
        << "] correspondente [" << t.Adicionais().NossoNumeroCorrespondente << "] pix [" << t.QrCode().emv << "] ["
        << t.QrCode().url << "] [" << t.QrCode().txId << "]\n     motivos";
      for (std::size_t k = 0; k < t.MotivoRejeicaoComando.size(); ++k)
        o << " [" << t.MotivoRejeicaoComando[k] << "] ["
          << (k < t.DescricaoMotivoRejeicaoComando.size() ? t.DescricaoMotivoRejeicaoComando[k] : "?") << "]";
      if (t.DescricaoMotivoRejeicaoComando.size() > t.MotivoRejeicaoComando.size()) o << " descrições a mais";
      o << "\n";
    }
    return o.str();
  }

  // Reads `linhas` with the assignor from the file, then again with the configured one
  // checked, listing what each reading left.
  std::string ler(TRUDaTipoCobranca tipo, const TStringList& linhas) {
    std::string lido;
    for (const bool leCedente : {true, false}) {
      configurar(tipo);
      boleto.Cedente().Convenio = "1234567";
      boleto.Cedente().Modalidade = "01";
      boleto.ListadeBoletos().Clear();
      boleto.LeCedenteRetorno = leCedente;
      lido += leCedente ? " cedente do arquivo:\n" : " cedente configurado:\n";
      try {
        lerRetorno(linhas, false);
        lido += lidos();
      } catch (const std::exception& e) {
        lido += std::string("  recusado: ") + e.what() + "\n";
      }
    }
    boleto.LeCedenteRetorno = false;
    return lido;
  }

  // A line of `largura` columns whose column p holds the digit of p * 7 + semente, with
  // the fixed columns given over it.
  static std::string padrao(int largura, int semente, std::initializer_list<std::pair<std::size_t, std::string>> fixos) {
    std::string l(static_cast<std::size_t>(largura), '0');
    for (int p = 1; p <= largura; ++p) l[static_cast<std::size_t>(p - 1)] = static_cast<char>('0' + (p * 7 + semente) % 10);
    for (const auto& [pos, v] : fixos) l.replace(pos - 1, v.size(), v);
    return l;
  }
};

TEST_F(RetornosReferencia, Retornos240DosLayouts) {
  std::string lido;
  for (const auto tipo : tiposDeCobranca()) {
    configurar(tipo);
    TStringList linhas = retornoSemMovimento(TRUDaLayoutRemessa::c240);
    if (linhas.empty()) {
      const std::string numero = IntZero(banco().Numero, 3);
      linhas = {registro(240, {{1, numero + "00000"}, {18, "211222333000181"}, {33, "1234567"},
                               {53, "03064" "3" "000001234567" "8"}, {73, "AUTO PECAS SILVA LTDA"}, {143, "2"},
                               {144, "14032025"}, {158, "000007"}}),
                registro(240, {{1, numero + "00011"}, {9, "T"}}), registro(240, {{1, numero + "00015"}}),
                registro(240, {{1, numero + "99999"}})};
    }
    if (linhas.size() < 3) continue;
    const std::string banco = linhas[0].substr(0, 3);
    auto comDetalhes = [&](const TStringList& detalhes) {
      TStringList l = linhas;
      l.insert(l.begin() + 2, detalhes.begin(), detalhes.end());
      return l;
    };
    const TStringList preenchido = {
        registro(240, {{1, banco}, {4, "0001"}, {8, "3"}, {9, "00001"}, {14, "T"}, {16, "06"},
                       {18, "03064" "3" "000001234567" "8"}, {38, "00000000000000004711"}, {58, "1"},
                       {59, "NF-1001"}, {74, "10032025"}, {82, "000000000012345"}, {97, "237"}, {100, "03064"},
                       {101, "5"}, {106, "PARC-01"}, {131, "09"}, {133, "1"}, {134, "000011144477735"},
                       {149, "JOSE DA SILVA"}, {189, "0000000001"}, {199, "000000000000250"},
                       {214, "0102030405"}}),
        registro(240, {{1, banco}, {4, "0001"}, {8, "3"}, {9, "00002"}, {14, "U"}, {16, "06"},
                       {18, "000000000000101"}, {33, "000000000000201"}, {48, "000000000000301"},
                       {63, "000000000000401"}, {78, "000000000012846"}, {93, "000000000012746"},
                       {108, "000000000000701"}, {123, "000000000000801"}, {138, "12032025"}, {146, "13032025"},
                       {154, "0044"}, {158, "11032025"}, {166, "000000000000901"}, {181, "SACADOR"},
                       {211, "00000000000000000000000"}}),
        registro(240, {{1, banco}, {4, "0001"}, {8, "3"}, {9, "00003"}, {14, "T"}, {16, "02"},
                       {18, "03064" "3" "000001234567" "8"}, {38, "00000000000000004712"}, {58, "2"},
                       {59, "NF-1002"}, {74, "00000000"}, {82, "000000000000000"}, {133, "2"},
                       {134, "011444777000161"}, {149, "OFICINA CENTRAL"}, {214, "  "}}),
        registro(240, {{1, banco}, {4, "0001"}, {8, "3"}, {9, "00004"}, {14, "U"}, {16, "02"},
                       {138, "00000000"}, {146, "        "}}),
    };
    const TStringList cifrado = {
        padrao(240, 1, {{1, banco}, {4, "0001"}, {8, "3"}, {14, "T"}, {16, "06"}, {74, "10032025"}}),
        padrao(240, 3, {{1, banco}, {4, "0001"}, {8, "3"}, {14, "U"}, {16, "06"}, {138, "12032025"},
                        {146, "13032025"}, {158, "11032025"}}),
        padrao(240, 5, {{1, banco}, {4, "0001"}, {8, "3"}, {14, "Y"}, {16, "06"}}),
    };
    lido += std::string(EnumName(tipo)) + ", detalhes preenchidos:\n" + ler(tipo, comDetalhes(preenchido));
    lido += std::string(EnumName(tipo)) + ", colunas cifradas:\n" + ler(tipo, comDetalhes(cifrado));
  }
  testing::conferirReferencia(lido, "retornos240.txt");
}

TEST_F(RetornosReferencia, Retornos400DosLayouts) {
  std::string lido;
  for (const auto tipo : tiposDeCobranca()) {
    configurar(tipo);
    TStringList linhas = retornoSemMovimento(TRUDaLayoutRemessa::c400);
    if (linhas.empty())
      linhas = {registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"},
                               {47, "AUTO PECAS SILVA LTDA"}, {77, IntZero(banco().Numero, 3)}, {95, "120325"},
                               {109, "00007"}, {380, "130325"}}),
                registro(400, {{1, "9"}})};
    if (linhas.size() < 2) continue;
    auto comDetalhes = [&](const TStringList& detalhes) {
      TStringList l = linhas;
      l.insert(l.end() - 1, detalhes.begin(), detalhes.end());
      return l;
    };
    const TStringList preenchido = {
        registro(400, {{1, "102" "11222333000181"}, {18, "0009" "03064" "1234567" "8"}, {38, "PARC-01"},
                       {63, "00000000004711"}, {83, "109"}, {86, "00000000004711"}, {108, "1" "06" "120325"},
                       {117, "NF-1001"}, {127, "00000000004711"}, {147, "100325" "0000000012345" "237" "03064"},
                       {174, "01"}, {176, "0000000000250" "0000000000150"}, {215, "0000000000301"},
                       {228, "0000000000401" "0000000000501" "0000000012846" "0000000000601" "0000000000701"},
                       {293, "1 " "A" "130325"}, {302, "00000000"}, {319, "0017"}, {365, "4"},
                       {366, "00011144477735"}, {380, "130325"}, {395, "000002"}}),
        registro(400, {{1, "4"}, {2, "EMV-QR-CODE"}, {395, "000003"}}),
        registro(400, {{1, "101" "00011144477735"}, {38, "PARC-02"}, {63, "00000000004712"},
                       {108, "1" "02" "000000"}, {147, "000000" "0000000000000"}, {395, "000004"}}),
    };
    const TStringList cifrado = {
        padrao(400, 1, {{1, "102" "11222333000181"}, {108, "1" "06" "120325"}, {147, "100325"},
                        {296, "130325"}, {111, "120325"}}),
    };
    lido += std::string(EnumName(tipo)) + ", detalhes preenchidos:\n" + ler(tipo, comDetalhes(preenchido));
    lido += std::string(EnumName(tipo)) + ", colunas cifradas:\n" + ler(tipo, comDetalhes(cifrado));
  }
  testing::conferirReferencia(lido, "retornos400.txt");
}

}  // namespace
}  // namespace boleto
