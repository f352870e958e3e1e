// The alphanumeric CNPJ (the federal revenue's example 12.ABC.345/01DE-35) keeps its
// letters in every bank layout: in the records each writes and in the returns each reads.
#include "fixture_banco.h"

namespace boleto {
namespace {

constexpr const char* kCnpj = "12.ABC.345/01DE-35";
constexpr const char* kSemMascara = "12ABC34501DE35";
// What a writer or reader keeping the digits only would make of it.
constexpr const char* kSoDigitos = "123450135";

class CnpjAlfanumerico : public testing::FixtureBanco {
 protected:
  void configurar(TRUDaTipoCobranca tipo) {
    Configurar(tipo, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";  // a return is read as Windows-1252
    c.SetCNPJCPF(kCnpj);
    c.Convenio = "1234567";
    c.Modalidade = "01";
    boleto.ListadeBoletos().Clear();
  }
  static std::string nome(TRUDaTipoCobranca tipo, TRUDaLayoutRemessa layout) {
    return std::string(EnumName(tipo)) + (layout == TRUDaLayoutRemessa::c240 ? " 240" : " 400");
  }
};

TEST_F(CnpjAlfanumerico, CabecalhosCnab240DosBancos) {
  using T = TRUDaTipoCobranca;
  for (T tipo : {T::cobBancoDaAmazonia, T::cobBanestes, T::cobSicred, T::cobBanrisul, T::cobCaixaEconomica,
                 T::cobSantander, T::cobItau, T::cobBradesco, T::cobBancoDoBrasil}) {
    configurar(tipo);
    boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas";
    c.SetAgencia("1234");
    c.AgenciaDigito = "5";
    c.SetConta("12345");
    c.ContaDigito = "6";
    c.CodigoCedente = "1234567";
    c.Modalidade = "1";
    const std::string cabecalho = banco().GerarRegistroHeader240(1);
    EXPECT_NE(cabecalho.find(kSemMascara), std::string::npos) << EnumName(tipo) << "\n" << cabecalho;
  }
}

// Every remittance with that assignor and a payer of that CNPJ: the letters are written
// wherever an inscription is, and never its digits alone.
TEST_F(CnpjAlfanumerico, RemessasDeTodoLayout) {
  int escritas = 0;
  for (const auto tipo : tiposDeCobranca()) {
    for (const auto layout : {TRUDaLayoutRemessa::c400, TRUDaLayoutRemessa::c240}) {
      configurar(tipo);
      TStringList linhas;
      try {
        TRUDaTitulo& t = titulo("1", "1");
        t.Sacado().Pessoa = TRUDaPessoa::pJuridica;
        t.Sacado().CNPJCPF = kCnpj;
        linhas = remessa(layout);
      } catch (const ERUDaBoletoException&) {
        continue;  // a layout this assignor's data does not write
      }
      ++escritas;
      std::string arquivo;
      for (const auto& l : linhas) arquivo += l + "\n";
      EXPECT_NE(arquivo.find(kSemMascara), std::string::npos) << nome(tipo, layout) << "\n" << arquivo;
      EXPECT_EQ(arquivo.find(kSoDigitos), std::string::npos) << nome(tipo, layout) << "\n" << arquivo;
    }
  }
  EXPECT_GT(escritas, 60);  // the layouts wrote, not a few of them
}

// Every reader, with the assignor read from the file and checked against it: the CNPJ of
// the file is taken with its letters. A 240 file holds it in its headers; a 400 file in
// its details (columns 2 to 17, where the readers that take it look for it).
TEST_F(CnpjAlfanumerico, RetornosDeTodoLayout) {
  using T = TRUDaTipoCobranca;
  using L = TRUDaLayoutRemessa;
  // Layouts whose remittance header is not the header of their returns.
  const std::set<std::pair<T, L>> outroCabecalho = {{T::cobBRB, L::c400},     {T::cobBicBanco, L::c400},
                                                    {T::cobBancoob, L::c400}, {T::cobBancoCresol, L::c240},
                                                    {T::cobBancoAthenaBradesco, L::c400}};
  // 240 returns whose agency and account stand elsewhere than in the remittance header:
  // checked against the assignor, they are refused for those before the CNPJ is looked at.
  const std::set<T> outraConta240 = {T::cobSantander, T::cobCaixaEconomica, T::cobCaixaSicob, T::cobSicred,
                                     T::cobBanese};
  // A 400 return that carries no CNPJ: the reader clears the assignor's.
  const std::set<std::pair<T, L>> semCnpj = {{T::cobBanrisul, L::c400}};
  int lidos = 0;
  for (const auto tipo : tiposDeCobranca()) {
    for (const auto layout : {L::c400, L::c240}) {
      if (outroCabecalho.count({tipo, layout})) continue;
      for (const bool leCedente : {true, false}) {
        // A 400 detail of zeros carries no agency or account the checks would accept.
        if (!leCedente && (layout == L::c400 || outraConta240.count(tipo))) continue;
        configurar(tipo);
        TStringList linhas = retornoSemMovimento(layout);
        if (linhas.empty()) continue;
        if (layout == L::c400) {
          std::string detalhe(400, '0');
          detalhe.replace(0, 17, std::string("1" "02") + kSemMascara);
          detalhe.replace(394, 6, "000002");
          linhas.insert(linhas.begin() + 1, detalhe);
        }
        const std::string caso = nome(tipo, layout) + (leCedente ? ", cedente do arquivo" : "");
        boleto.LeCedenteRetorno = leCedente;
        try {
          lerRetorno(linhas, false);
          ++lidos;
          if (!semCnpj.count({tipo, layout})) EXPECT_EQ(boleto.Cedente().CNPJCPF(), kCnpj) << caso;
        } catch (const std::exception& e) {
          ADD_FAILURE() << caso << ": " << e.what() << "\n" << linhas.front();
        }
        boleto.LeCedenteRetorno = false;
      }
    }
  }
  EXPECT_GT(lidos, 80);
}

}  // namespace
}  // namespace boleto
