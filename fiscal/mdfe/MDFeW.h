#pragma once
// The MDF-e writer: turns a TMDFe into the XML of layout 1.00 or 3.00 (the MDFe element,
// wrapped in mdfeProc when the document holds a protocol). Every element goes through
// the field writer, whose ListaDeAlertas says whether the manifest is well formed.
#include <cstddef>
#include <string>

#include "fiscal/mdfe/MDFe.h"
#include "fiscal/xml/fscGerador.h"

namespace fiscal::mdfe {

// One freight payment group (infPag), as the road modal and the payment events write it
// (the events have no high-performance flag).
void GerarGrupoInfPag(TGerador& gerador, const TinfPagCollectionItem& pagamento, bool altoDesempenho);

class TMDFeW {
 public:
  // The writer's own options (not the field writer's options of the same name).
  struct TGeradorOpcoes {
    bool NormatizarMunicipios = false;
    TfscTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    std::string PathArquivoMunicipios;
    bool ValidarInscricoes = false;
  };

  explicit TMDFeW(TMDFe& mdfe);

  TGerador Gerador;
  TMDFe& MDFe;
  TGeradorOpcoes Opcoes;
  TVersaoMDFe VersaoDF = ve100;
  int IdCSRT = 0;
  std::string CSRT;  // only its hash is written

  // Writes the manifest; true when no alert was raised. Sets infMDFe.Id, Ide.cDV and
  // Ide.cMDF from the access key (a drawn code stays in Ide.cMDF, so writing again gives
  // the same key).
  bool GerarXml();
  // The 44 digits of the Id followed by "-mdfe.xml".
  std::string ObterNomeArquivo() const;

 private:
  std::string chave_;
  bool v3() const { return VersaoDF == ve300; }

  void campo(TfscTipoCampo tipo, const char* id, const char* tag, int min, int max, int occ,
             const Variant& valor, const char* descricao = "");
  void inteiro(const char* id, const char* tag, int min, int max, int occ, std::int64_t valor,
               const char* descricao = "");
  void dec(TfscTipoCampo tipo, const char* id, const char* tag, int min, int max, int occ,
           rtl::Decimal v, const char* descricao = "");
  // With the offset `fuso` the date-time was read with; empty: the state's.
  void dataHora(const char* id, const char* tag, int occ, const rtl::DateTime& dh, const std::string& fuso,
                const char* descricao);
  void limite(std::size_t quantidade, std::size_t maximo, const char* id, const char* tag,
              const char* descricao = "");
  void chave(const char* id, const char* tag, const std::string& valor, const char* descricao);

  void GerarInfMDFe();
  void GerarIde();
  void GerarEmit();
  void GerarEnderEmit();
  void GerarInfModal();
  void GerarInfDoc();
  void GerarUnidadesTransporte(const TinfUnidTranspCTeCollection& lista);
  void GerarPerigosos(const TPeriCTeCollection& lista, const char* idLimite);
  void GerarSeg();
  void GerarProdPred();
  void GerarLocal(const char* grupo, const TinfLocal& l);
  void GerarTot();
  void GerarLacres();
  void GerarAutXML();
  void GerarInfAdic();
  void GerarInfRespTec();

  // Modal groups (MDFeWModais.cpp).
  void GerarRodo();
  void GerarInfANTT();
  void GerarValePed(const TvalePed& v, bool layout3);
  void GerarInfContratante();
  void GerarInfPag();
  void GerarVeicTracao();
  void GerarVeicReboque();
  void GerarProp(const Tprop& p, const char* idCNPJ, const char* idCPF, const char* idRNTRC,
                 const char* idNome, const char* idIE, const char* idUF, const char* idTp);
  void GerarUFVeiculo(const char* id, const std::string& uf);
  void GerarAereo();
  void GerarAquav();
  void GerarFerrov();
};

}  // namespace fiscal::mdfe
