// One municipal provider family's answer readers on any text, built once per family
// (NFSE_FUZZ_PROVEDOR, its versions in NFSE_FUZZ_VERSOES: "1.00,2.04"): the first byte
// picks the operation (byte % 11) and the version (byte / 11, modulo how many), the rest is
// the answer as the transport hands it over. The provider is the one the component makes
// for a municipality of that provider and version, so what runs is the program's own
// class with its settings. An answer is read into the response (its notes into the
// component's list) or refused with the fiscal error type; it never hangs, crashes or
// fails otherwise.
//
// A seed is a fixture answer behind its selector byte: operation 0 lot, 1 synchronous
// lot, 2 one RPS, 3 situation, 4 lot query, 5 query by RPS, 6 query of notes, 7 link,
// 8 cancellation, 9 substitution, 10 token.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "arquivo_temporario.h"
#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "platform/os/paths.h"

#ifndef NFSE_FUZZ_PROVEDOR
#error "NFSE_FUZZ_PROVEDOR names the provider family"
#endif

namespace {

using namespace nfse;

// The readers are the provider's own protected steps: reached through member pointers
// named in a derived class, so the provider the component made (of any class) runs them.
struct Leitores : TRUDaNFSeXProvider {
  static constexpr auto Emitir = &Leitores::TratarRetornoEmitir;
  static constexpr auto Situacao = &Leitores::TratarRetornoConsultaSituacao;
  static constexpr auto Lote = &Leitores::TratarRetornoConsultaLoteRps;
  static constexpr auto PorRps = &Leitores::TratarRetornoConsultaNFSeporRps;
  static constexpr auto Notas = &Leitores::TratarRetornoConsultaNFSe;
  static constexpr auto Link = &Leitores::TratarRetornoConsultaLinkNFSe;
  static constexpr auto Cancela = &Leitores::TratarRetornoCancelaNFSe;
  static constexpr auto Substitui = &Leitores::TratarRetornoSubstituiNFSe;
  static constexpr auto Token = &Leitores::TratarRetornoGerarToken;
};

std::vector<std::string> Versoes() {
  std::vector<std::string> v;
  std::stringstream s(NFSE_FUZZ_VERSOES);
  for (std::string x; std::getline(s, x, ',');) v.push_back(x);
  return v;
}

// A component per version, each set to a municipality its provider serves.
std::vector<std::unique_ptr<TRUDaNFSeX>>& Componentes() {
  static std::vector<std::unique_ptr<TRUDaNFSeX>> cs = [] {
    const auto pasta = fuzz::PastaTemporaria();
    os::setProgramFolder(pasta);
    const auto versoes = Versoes();
    {
      std::ofstream ini(pasta / "RUDaNFSeXServicos.ini");
      for (std::size_t i = 0; i < versoes.size(); ++i)
        ini << "[" << 3500001 + i << "]\nNome=Teste\nUF=SP\nProvedor=" NFSE_FUZZ_PROVEDOR "\nVersao=" << versoes[i]
            << "\nProRecepcionar=https://127.0.0.1:1/nfse\nHomRecepcionar=https://127.0.0.1:1/nfse\n"
               "ProNameSpace=http://127.0.0.1/ns\nHomNameSpace=http://127.0.0.1/ns\n";
    }
    std::vector<std::unique_ptr<TRUDaNFSeX>> r;
    for (std::size_t i = 0; i < versoes.size(); ++i) {
      auto c = std::make_unique<TRUDaNFSeX>();
      c->Configuracoes().Arquivos().setPathSalvar(pasta.string());
      c->Configuracoes().Arquivos().PathGer = pasta.string();
      c->Configuracoes().Arquivos().Salvar = false;
      c->Configuracoes().Geral().Salvar = false;
      c->LerCidades();
      c->Configuracoes().Geral().setCodigoMunicipio(static_cast<int>(3500001 + i));
      if (!c->Provider()) std::abort();  // the family is not registered for this version
      r.push_back(std::move(c));
    }
    return r;
  }();
  return cs;
}

template <class R, class M>
void Ler(TRUDaNFSeXProvider& p, M metodo, const std::string& texto, TmodoEnvio modo = meLoteAssincrono) {
  R r;
  r.ArquivoRetorno = texto;
  if constexpr (std::is_same_v<R, TNFSeEmiteResponse>) r.ModoEnvio = modo;
  (p.*metodo)(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  auto& cs = Componentes();
  const std::string t(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  auto& c = *cs[(dados[0] / 11u) % cs.size()];
  c.NotasFiscais().Clear();
  auto& p = *c.Provider();
  try {
    switch (dados[0] % 11u) {
      case 0: Ler<TNFSeEmiteResponse>(p, Leitores::Emitir, t, meLoteAssincrono); break;
      case 1: Ler<TNFSeEmiteResponse>(p, Leitores::Emitir, t, meLoteSincrono); break;
      case 2: Ler<TNFSeEmiteResponse>(p, Leitores::Emitir, t, meUnitario); break;
      case 3: Ler<TNFSeConsultaSituacaoResponse>(p, Leitores::Situacao, t); break;
      case 4: Ler<TNFSeConsultaLoteRpsResponse>(p, Leitores::Lote, t); break;
      case 5: Ler<TNFSeConsultaNFSeporRpsResponse>(p, Leitores::PorRps, t); break;
      case 6: Ler<TNFSeConsultaNFSeResponse>(p, Leitores::Notas, t); break;
      case 7: Ler<TNFSeConsultaLinkNFSeResponse>(p, Leitores::Link, t); break;
      case 8: Ler<TNFSeCancelaNFSeResponse>(p, Leitores::Cancela, t); break;
      case 9: Ler<TNFSeSubstituiNFSeResponse>(p, Leitores::Substitui, t); break;
      default: Ler<TNFSeGerarTokenResponse>(p, Leitores::Token, t); break;
    }
  } catch (const fiscal::ERUDaException&) {
    // refused with the fiscal error type: expected on a broken answer
  }
  return 0;
}
