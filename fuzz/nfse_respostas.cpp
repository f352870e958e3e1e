// The municipalities' service-invoice answers on any text: the first byte picks the layout
// (ABRASF v1, ABRASF v2, the national standard) and the operation whose answer it is, the
// rest is the answer as the transport hands it over. An answer is read into the response
// (its notes into the component's list) or refused with the fiscal error type; it never
// hangs, crashes or fails otherwise. A second path takes the text as the whole HTTP body:
// its charset decoded and the answer element drawn out of the SOAP envelope.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "arquivo_temporario.h"
#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXPadraoNacional.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace {

using namespace nfse;

// Each layout's answer readers, reachable without a transport.
template <class Layout>
class Leitor : public Layout {
 public:
  using Layout::Layout;
  using Layout::TratarRetornoCancelaNFSe;
  using Layout::TratarRetornoConsultaLoteRps;
  using Layout::TratarRetornoConsultaNFSeporRps;
  using Layout::TratarRetornoEmitir;

 protected:
  // A reader that asks for a service client gets this exception instead of a connection, so
  // feeding an answer to a reader cannot open a transport through this method.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo) override {
    throw fiscal::ERUDaDFeException("sem transporte");
  }
};

// LerABRASF recognises this exact type at compile time to pick the situation query for its last
// operation. A further class derived from it would take the other branch and fail to compile
// unless it exposed those readers too.
class LeitorV1 : public Leitor<TRUDaNFSeProviderABRASFv1> {
 public:
  using Leitor::Leitor;
  using TRUDaNFSeProviderABRASFv1::TratarRetornoConsultaSituacao;
};

class LeitorV2 : public Leitor<TRUDaNFSeProviderABRASFv2> {
 public:
  using Leitor::Leitor;
  using TRUDaNFSeProviderABRASFv2::TratarRetornoConsultaNFSe;
  using TRUDaNFSeProviderABRASFv2::TratarRetornoSubstituiNFSe;
};

class LeitorNacional : public TRUDaNFSeProviderPadraoNacional {
 public:
  using TRUDaNFSeProviderPadraoNacional::TRUDaNFSeProviderPadraoNacional;
  using TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultarDFe;
  using TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultarEvento;
  using TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultarParam;
  using TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultaNFSeporChave;
  using TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultaNFSeporRps;
  using TRUDaNFSeProviderPadraoNacional::TratarRetornoEmitir;
  using TRUDaNFSeProviderPadraoNacional::TratarRetornoEnviarEvento;
};

// Built on the first call and never deleted, so every input of the run shares one component and
// its setup is paid once. Both save switches are off and the paths point into the temporary
// folder. Whatever a reader leaves in it survives into the next input unless it is cleared.
TRUDaNFSeX& Componente() {
  static TRUDaNFSeX* c = [] {
    auto* c = new TRUDaNFSeX;
    const std::string pasta = fuzz::PastaTemporaria().string();
    c->Configuracoes().Arquivos().setPathSalvar(pasta);
    c->Configuracoes().Arquivos().PathGer = pasta;
    c->Configuracoes().Arquivos().Salvar = false;
    c->Configuracoes().Geral().Salvar = false;
    return c;
  }();
  return *c;
}

// The static belongs to the template instance, so each provider type gets one object of its own,
// while all of them sit on the same component. Configuracao() is called once, before the first
// answer is read.
template <class P>
P& Provedor() {
  static P* p = [] {
    auto* p = new P(&Componente());
    p->Configuracao();
    return p;
  }();
  return *p;
}

// Fills only ArquivoRetorno, the text the readers are given; the other fields keep their defaults
// unless the caller sets them, as the emission cases do with ModoEnvio.
template <class R>
R Resposta(const std::string& texto) {
  R r;
  r.ArquivoRetorno = texto;
  return r;
}

// The remainder maps any value to an operation. First byte 21 gives layout 21 % 4 = 1 (v2) and
// operation 21 / 4 = 5, which lands in the default branch. Cases 0 and 1 use the same reader and
// differ only in the sending mode.
template <class P>
void LerABRASF(P& p, unsigned operacao, const std::string& t) {
  switch (operacao % 6) {
    case 0: {
      auto r = Resposta<TNFSeEmiteResponse>(t);
      r.ModoEnvio = meLoteSincrono;
      p.TratarRetornoEmitir(r);
      break;
    }
    case 1: {
      auto r = Resposta<TNFSeEmiteResponse>(t);
      r.ModoEnvio = meUnitario;
      p.TratarRetornoEmitir(r);
      break;
    }
    case 2: {
      auto r = Resposta<TNFSeConsultaLoteRpsResponse>(t);
      p.TratarRetornoConsultaLoteRps(r);
      break;
    }
    case 3: {
      auto r = Resposta<TNFSeConsultaNFSeporRpsResponse>(t);
      p.TratarRetornoConsultaNFSeporRps(r);
      break;
    }
    case 4: {
      auto r = Resposta<TNFSeCancelaNFSeResponse>(t);
      p.TratarRetornoCancelaNFSe(r);
      break;
    }
    default:
      // This has to be resolved at compile time: each layout exposes only its own readers, so the
      // branch not taken would not compile for the other type.
      if constexpr (std::is_same_v<P, LeitorV1>) {
        auto r = Resposta<TNFSeConsultaSituacaoResponse>(t);
        p.TratarRetornoConsultaSituacao(r);
      } else {
        auto r = Resposta<TNFSeSubstituiNFSeResponse>(t);
        p.TratarRetornoSubstituiNFSe(r);
        // The second reader gets a fresh response holding the same text. It runs only when the
        // first one returns, since a refusal leaves the function at once.
        auto c = Resposta<TNFSeConsultaNFSeResponse>(t);
        p.TratarRetornoConsultaNFSe(c);
      }
      break;
  }
}

// Same scheme with seven operations: first byte 26 gives layout 26 % 4 = 2 and operation 26 / 4 =
// 6, the parameter query in the default branch.
void LerNacional(unsigned operacao, const std::string& t) {
  auto& p = Provedor<LeitorNacional>();
  switch (operacao % 7) {
    case 0: {
      auto r = Resposta<TNFSeEmiteResponse>(t);
      r.ModoEnvio = meUnitario;
      p.TratarRetornoEmitir(r);
      break;
    }
    case 1: {
      auto r = Resposta<TNFSeConsultaNFSeporRpsResponse>(t);
      p.TratarRetornoConsultaNFSeporRps(r);
      break;
    }
    case 2: {
      auto r = Resposta<TNFSeConsultaNFSeResponse>(t);
      p.TratarRetornoConsultaNFSeporChave(r);
      break;
    }
    case 3: {
      auto r = Resposta<TNFSeEnviarEventoResponse>(t);
      p.TratarRetornoEnviarEvento(r);
      break;
    }
    case 4: {
      auto r = Resposta<TNFSeConsultarEventoResponse>(t);
      p.TratarRetornoConsultarEvento(r);
      break;
    }
    case 5: {
      auto r = Resposta<TNFSeConsultarDFeResponse>(t);
      p.TratarRetornoConsultarDFe(r);
      break;
    }
    default: {
      auto r = Resposta<TNFSeConsultarParamResponse>(t);
      p.TratarRetornoConsultarParam(r);
      break;
    }
  }
}

// The body as the SOAP 1.1 and 1.2 transports take it apart.
void LerCorpo(unsigned operacao, const std::string& corpo) {
  net::HttpHeaders cabecalhos;
  // Odd operations declare a charset in the header, even ones send no header at all, so decoding
  // is exercised both ways. First byte 7 gives 7 / 4 = 1 and therefore declares iso-8859-1.
  if (operacao % 2) cabecalhos.emplace_back("Content-Type", "text/xml; charset=iso-8859-1");
  const std::string xml = DecodificarResposta(corpo, cabecalhos);
  // The address is a loopback placeholder needed by the constructor; only the methods that take an
  // answer apart are called on the object.
  TRUDaNFSeXWebserviceSoap12 soap(Componente(), tmGerar, "https://127.0.0.1:1/v2");
  const std::string dentro = soap.ExtrairRetorno(soap.TratarXmlRetornado(xml), {"GerarNfseResponse", "outputXML"});
  TRUDaNFSeXWebservice::ConteudoTexto(dentro);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  // The first byte is read below, so an empty input must stop here. A single byte is still valid
  // and yields an empty answer.
  if (tamanho == 0) return 0;
  const std::string texto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  const unsigned escolha = dados[0];
  // The component outlives the input, so notes read from the previous one would otherwise pile up
  // and make a result depend on what ran before.
  Componente().NotasFiscais().Clear();
  // Only fiscal::ERUDaException counts as a refusal. An exception of another type leaves the
  // function and ends the run, which is how it gets noticed.
  try {
    switch (escolha % 4) {
      case 0: LerABRASF(Provedor<LeitorV1>(), escolha / 4, texto); break;
      case 1: LerABRASF(Provedor<LeitorV2>(), escolha / 4, texto); break;
      case 2: LerNacional(escolha / 4, texto); break;
      default: LerCorpo(escolha / 4, texto); break;
    }
  } catch (const fiscal::ERUDaException&) {
    // refused
  }
  return 0;
}
