#pragma once
// The ISSDSF layout's RPS writer (providers IssDSF and CTA): one RPS element without
// namespace or prefix, its Assinatura the SHA-1 of a fixed-width summary of the RPS, and
// municipality codes written as SIAFI codes. The Siat layout is the same RPS but for four
// elements (TNFSeW_Siat).
#include <string>

#include "nfse/legado/pnfsNFSeW.h"

namespace nfse::legado {

// The summary the signature hashes: provider registration (11), series (5), number (12),
// issue date, taxation letter and a blank, situation, ISS withheld, net value and
// deductions (15 each), activity (10) and taker document (14).
std::string CadeiaAssinaturaISSDSF(const TNFSe& n, const std::string& situacao);
// Area code and number of a phone, as the layout splits them.
struct TTelefoneISSDSF {
  std::string DDD, Numero;
};
TTelefoneISSDSF DividirTelefoneISSDSF(const std::string& telefone);

class TNFSeW_ISSDSF : public TNFSeWLayout {
 public:
  using TNFSeWLayout::TNFSeWLayout;

  // Both set while writing and kept until the next generation.
  std::string Situacao, TipoRecolhimento;

 protected:
  void GerarRps() override;
  // The Siat layout: the provider's name from PrestadorServico only, DocTomadorEstrangeiro
  // for every provider, no CodigoServico, unit values with four decimals.
  bool siat_ = false;

 private:
  void GerarPrestador();
  void GerarIdentificacaoRPS();
  void GerarRPSSubstituido();
  void GerarTomador();
  void GerarServicoValores();
  void GerarIntermediarioServico();
  void GerarDeducoesItens();
  void GerarTelefone(const char* ddd, const char* numero, const std::string& telefone);
  void GerarMunicipio(const char* tag, const std::string& codigoIBGE);
};

class TNFSeW_Siat : public TNFSeW_ISSDSF {
 public:
  explicit TNFSeW_Siat(TNFSeW& owner) : TNFSeW_ISSDSF(owner) { siat_ = true; }
};

}  // namespace nfse::legado
